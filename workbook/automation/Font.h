#pragma once

#include "workbook/automation/Range.h"

#include <QString>

namespace workbook {

// The font of a range.
class Font {
public:
    explicit Font(Range range);

    QString Name() const;
    void SetName(const QString& name) const;
    double Size() const;
    void SetSize(double points) const; // 1 to 409
    // "Regular", "Bold", "Italic" or "Bold Italic". Setting reads the words bold and italic
    // in any letter case; any other style name ("General", "Normal", ...) means regular.
    QString FontStyle() const;
    void SetFontStyle(const QString& style) const;
    bool Bold() const;
    void SetBold(bool on) const;
    bool Italic() const;
    void SetItalic(bool on) const;
    int ColorIndex() const;              // 1 to 56, or kColorIndexAutomatic
    void SetColorIndex(int index) const; // 1 to 56, kColorIndexAutomatic or kColorIndexNone

private:
    Range m_range;
};

} // namespace workbook
