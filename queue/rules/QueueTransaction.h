// QueueTransaction: the transaction of an operation that reads the waiting list and then writes it.
// Desks sharing one database take the queue's one lock first, so such operations run one after the
// other and always lock in the same order.
#pragma once

#include "platform/data/Transaction.h"

class TDemoDM;

class QueueTransaction {
public:
    // Starts the transaction and waits for the queue's lock. Throws DbError.
    explicit QueueTransaction(TDemoDM& dm);
    // Throws DbError when the database refuses the commit (then nothing was kept).
    void commit() { m_transaction.commit(); }

private:
    Transaction m_transaction;
};
