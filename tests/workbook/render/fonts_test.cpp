/*
 * Checks the faces that stand in for a sheet's font names, how a FontFormat becomes a QFont, and
 * the colours behind the colour index. Substitutions sit in Qt's process-wide font table, so the
 * first test counts entries there instead of inspecting an object.
 */
#include "workbook/automation/Application.h"
#include "workbook/model/Palette.h"
#include "workbook/render/Fonts.h"

#include <QFontInfo>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Qt keeps substitute names in lower case.
qsizetype timesListed(const QString& family, const QString& substitute) {
    // Counting entries, not just looking for one, makes a repeated registration show up as 2.
    const QStringList all = QFont::substitutes(family);
    return std::count_if(all.begin(), all.end(), [&](const QString& name) {
        return name.compare(substitute, Qt::CaseInsensitive) == 0;
    });
}

TEST(RenderFonts, SubstitutionsAreRegisteredOnceHoweverOftenAsked) {
    workbook::registerFontSubstitutions();
    workbook::registerFontSubstitutions();
    workbook::Application::create();
    EXPECT_EQ(timesListed("Century Gothic", "URW Gothic"), 1);
    EXPECT_EQ(timesListed("Arial", "Liberation Sans"), 1);
}

TEST(RenderFonts, TheSheetFacesResolveToTheInstalledOnes) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"Century Gothic", "URW Gothic"},
        {"Arial", "Liberation Sans"},
    };
    for (const auto& [name, installed] : cases) {
        workbook::FontFormat format;
        format.name = name;
        // QFont keeps the name it was asked for, so QFontInfo is needed to learn the face actually
        // matched; comparing the start admits a longer family name.
        EXPECT_TRUE(QFontInfo(workbook::fontFor(format)).family().startsWith(installed))
            << name.toStdString();
    }
}

TEST(RenderFonts, TheFontCarriesSizeBoldAndItalic) {
    workbook::FontFormat format;
    format.size = 20;
    format.bold = true;
    format.italic = true;
    const QFont font = workbook::fontFor(format);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    // 20 points are 26.67 pixels at 96 dpi, whatever the device resolution.
    EXPECT_NEAR(QFontInfo(font).pixelSize(), 27, 1);
}

TEST(RenderPalette, TheDefaultColoursOfTheColourIndex) {
    const std::vector<std::pair<int, QColor>> cases = {
        {1, QColor(0, 0, 0)},        {2, QColor(255, 255, 255)},  {3, QColor(255, 0, 0)},
        {15, QColor(192, 192, 192)}, {16, QColor(128, 128, 128)}, {19, QColor(255, 255, 204)},
        {49, QColor(0, 51, 102)},    {56, QColor(51, 51, 51)},
    };
    for (const auto& [index, color] : cases)
        EXPECT_EQ(workbook::paletteColor(index), color) << index;
    // Valid indexes run from 1 to 56. The neighbours on both sides and the automatic index give an
    // invalid QColor, so a caller has to choose its own colour for them.
    EXPECT_FALSE(workbook::paletteColor(0).isValid());
    EXPECT_FALSE(workbook::paletteColor(57).isValid());
    EXPECT_FALSE(workbook::paletteColor(workbook::kColorIndexAutomatic).isValid());
}

} // namespace
