#pragma once

#include "workbook/automation/Worksheet.h"

#include <QString>
#include <QVariant>

namespace workbook {

// The page setup of a sheet. Margins are in points.
class PageSetup {
public:
    explicit PageSetup(Worksheet sheet);

    QString PrintArea() const;
    void SetPrintArea(const QString& address) const; // empty: the whole used sheet
    double LeftMargin() const;
    void SetLeftMargin(double points) const;
    double RightMargin() const;
    void SetRightMargin(double points) const;
    double TopMargin() const;
    void SetTopMargin(double points) const;
    double BottomMargin() const;
    void SetBottomMargin(double points) const;
    double HeaderMargin() const;
    void SetHeaderMargin(double points) const;
    double FooterMargin() const;
    void SetFooterMargin(double points) const;
    int PrintComments() const;
    void SetPrintComments(int mode) const; // kPrint...
    int Orientation() const;
    void SetOrientation(int orientation) const; // kPortrait or kLandscape
    int PaperSize() const;
    void SetPaperSize(int size) const; // a paper size number, such as kPaperA4
    // A percentage from 10 to 400, or false: then the sheet is fitted to FitToPagesWide by
    // FitToPagesTall pages. Zoom() gives an int or false in the same way.
    QVariant Zoom() const;
    void SetZoom(const QVariant& zoom) const;
    int FitToPagesWide() const;
    void SetFitToPagesWide(int pages) const;
    int FitToPagesTall() const;
    void SetFitToPagesTall(int pages) const;
    // Whole rows repeated at the top of every printed page, such as "$4:$4"; empty: none.
    QString PrintTitleRows() const;
    void SetPrintTitleRows(const QString& rows) const;
    // The centre section of the footer, with the codes "&P" (page) and "&N" (pages).
    QString CenterFooter() const;
    void SetCenterFooter(const QString& text) const;

private:
    Worksheet m_sheet;
};

} // namespace workbook
