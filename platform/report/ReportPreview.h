// The modal preview: pages, zoom, navigation, find, page setup, printing and the exports the caller enables.
#pragma once

#include "PreparedPage.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace report {

class PageBuilder;
class PageView;
class Report;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    int currentPage() const { return m_current; }
    int pageCount() const;
    bool building() const { return m_builder != nullptr; }
    void showPage(int page);

public slots:
    void print();            // the print action: dialog, the caller's hook, then printing
    void printCurrentPage(); // one copy of the page on display, no dialog; the hook first
    void find();
    void pageSetup();
    void exportExcel();
    void savePrepared();
    void openPrepared();
    void exportJpeg();

private:
    void startBuild();
    void buildSome();
    const QList<PreparedPage>& pages() const;
    void setZoom(int index);
    double zoomFor(const PreparedPage& page) const; // the zoom chosen, or the one that fits the page
    void updateStatus();

    Report& m_report;
    std::unique_ptr<PageBuilder> m_builder;
    int m_current = 0;
    double m_zoom = 1.0; // negative: fit the width or the whole page
    int m_findPage = 0;
    int m_findItem = -1;
    PageView* m_view;
    QScrollArea* m_scroll;
    QComboBox* m_zoomBox;
    QLabel* m_pageLabel;
    QLineEdit* m_findText;
};

} // namespace report
