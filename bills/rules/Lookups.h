// Look-ups of customers, goods and remarks by typed text, on the data module's picker datasets
// (qdckh, qdcsp, qdcbz), and the price remembered for a customer's goods. Typed text matches
// literally. Whether none, one or several rows match is decided from at most two fetched rows, so a
// picker over many rows reads them as it scrolls.
#pragma once

#include <QString>

class SqlDataSet;
class TDemoDM;
class TGlobal;

enum class Matches { None, One, Many };
enum class LikePattern { Prefix, Anywhere };

// How many rows a look-up's opened dataset holds, from at most two fetched; none closes it again.
Matches MatchesOf(SqlDataSet& dataSet);

// The LIKE value for typed text: "text%" or "%text%", the text escaped.
QString LikeValue(const QString& text, LikePattern pattern);

// A customer look-up as its caller states it: the typed text, where it may match, and the statement
// (binding :khmc and :pyzjh, each "like ... escape '\'", in pinyin order by khmc_key).
struct CustomerLookup {
    QString text;
    LikePattern pattern = LikePattern::Prefix;
    QString sql;
};
// The bill header's statement.
QString BillHeaderCustomerSql(const TDemoDM& dm);

// Opens qdckh on the caller's statement; no match closes it again.
Matches LookupCustomer(TDemoDM& dm, const CustomerLookup& lookup);
// The customer picker's search: the name or initials starting with the text, in the order of their ids.
void SearchCustomers(TDemoDM& dm, const QString& text);

// Opens qdcsp on the goods whose name, code or spec holds the text; no match closes it again.
Matches LookupGoods(TDemoDM& dm, const QString& text);
// The goods picker's search (the same statement).
void SearchGoods(TDemoDM& dm, const QString& text);

// Opens qdcbz on the remarks whose text or initials hold the text; no match closes it again.
Matches LookupRemarks(TDemoDM& dm, const QString& text);
void SearchRemarks(TDemoDM& dm, const QString& text);

// The price remembered for the customer's goods of that spec while RememberPrice is "Y"; 0 when
// none is remembered or the setting is off.
double RememberedPrice(const TDemoDM& dm, const TGlobal& settings, const QString& customer,
                       const QString& goods, const QString& spec);

// True when the dataset is open and has a current row.
bool HasCurrentRow(const SqlDataSet& dataSet);
