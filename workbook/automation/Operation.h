/*
 * Names the operations of the object model from one macro list, which is expanded once here into
 * the enum and once where the names are looked up. An entry in the list is therefore all a new
 * operation needs for its enumerator and its texts. A call on an object such as Font or PageSetup
 * passes its enumerator along when it asks for the sheet's data, and FaultPlan uses the same
 * values as keys for the operations that are to fail. Because a getter and its setter pass the
 * same value, they cannot be told apart by it.
 */
#pragma once

#include <QString>

namespace workbook {

// Every operation of the object model, as object and method. Each call checks its own
// operation once on entry, so that app->Range("B6").Select() checks ApplicationRange, then
// RangeSelect; a getter and its setter share one operation.
#define BM_AUTOMATION_OPERATIONS(X)                                                                \
    X(Application, Range)                                                                          \
    X(Range, Select)                                                                               \
    X(Application, DefaultProperty)                                                                \
    X(Application, Workbooks)                                                                      \
    X(Application, ScreenUpdating)                                                                 \
    X(Application, DisplayAlerts)                                                                  \
    X(Application, EnableEvents)                                                                   \
    X(Application, EnableCancelKey)                                                                \
    X(Application, Cursor)                                                                         \
    X(Application, Visible)                                                                        \
    X(Application, Cells)                                                                          \
    X(Application, Rows)                                                                           \
    X(Application, Columns)                                                                        \
    X(Application, Selection)                                                                      \
    X(Application, ActiveCell)                                                                     \
    X(Application, ActiveSheet)                                                                    \
    X(Application, Sheets)                                                                         \
    X(Application, InchesToPoints)                                                                 \
    X(Application, Quit)                                                                           \
    X(Workbooks, Add)                                                                              \
    X(Workbooks, Open)                                                                             \
    X(Workbooks, Count)                                                                            \
    X(Workbooks, Item)                                                                             \
    X(Workbook, SaveAs)                                                                            \
    X(Workbook, Close)                                                                             \
    X(Workbook, ActiveSheet)                                                                       \
    X(Workbook, Sheets)                                                                            \
    X(Workbook, FullName)                                                                          \
    X(Sheets, Count)                                                                               \
    X(Sheets, Item)                                                                                \
    X(Worksheet, Name)                                                                             \
    X(Worksheet, Delete)                                                                           \
    X(Worksheet, Select)                                                                           \
    X(Worksheet, Index)                                                                            \
    X(Worksheet, PageSetup)                                                                        \
    X(Worksheet, UsedRange)                                                                        \
    X(Worksheet, Cells)                                                                            \
    X(Worksheet, Range)                                                                            \
    X(Worksheet, Rows)                                                                             \
    X(Worksheet, Columns)                                                                          \
    X(Range, Clear)                                                                                \
    X(Range, Font)                                                                                 \
    X(Range, Interior)                                                                             \
    X(Range, Borders)                                                                              \
    X(Range, RowHeight)                                                                            \
    X(Range, ColumnWidth)                                                                          \
    X(Range, FormulaR1C1)                                                                          \
    X(Range, WrapText)                                                                             \
    X(Range, FormulaHidden)                                                                        \
    X(Range, Locked)                                                                               \
    X(Range, EntireRow)                                                                            \
    X(Range, EntireColumn)                                                                         \
    X(Range, AutoFit)                                                                              \
    X(Range, Rows)                                                                                 \
    X(Range, Columns)                                                                              \
    X(Range, Row)                                                                                  \
    X(Range, Column)                                                                               \
    X(Range, Count)                                                                                \
    X(Range, Item)                                                                                 \
    X(Range, CopyPicture)                                                                          \
    X(Range, Address)                                                                              \
    X(Range, Worksheet)                                                                            \
    X(Font, Name)                                                                                  \
    X(Font, Size)                                                                                  \
    X(Font, FontStyle)                                                                             \
    X(Font, Bold)                                                                                  \
    X(Font, Italic)                                                                                \
    X(Font, ColorIndex)                                                                            \
    X(Interior, ColorIndex)                                                                        \
    X(Border, LineStyle)                                                                           \
    X(Border, ColorIndex)                                                                          \
    X(PageSetup, PrintArea)                                                                        \
    X(PageSetup, LeftMargin)                                                                       \
    X(PageSetup, RightMargin)                                                                      \
    X(PageSetup, TopMargin)                                                                        \
    X(PageSetup, BottomMargin)                                                                     \
    X(PageSetup, HeaderMargin)                                                                     \
    X(PageSetup, FooterMargin)                                                                     \
    X(PageSetup, PrintComments)                                                                    \
    X(PageSetup, Orientation)                                                                      \
    X(PageSetup, PaperSize)                                                                        \
    X(PageSetup, Zoom)                                                                             \
    X(PageSetup, FitToPagesWide)                                                                   \
    X(PageSetup, FitToPagesTall)                                                                   \
    X(PageSetup, PrintTitleRows)                                                                   \
    X(PageSetup, CenterFooter)

// Values count up from 0 in list order: ApplicationRange is 0, RangeSelect 1 and
// ApplicationDefaultProperty 2. The name functions use the value as an index without a range
// check, so only listed enumerators may be passed; for RangeSelect they read entry 1 and give
// "Range", "Select" and "Range.Select". An entry put in the middle of the list shifts the values
// after it, so code that uses them has to be built again with this header, and a number stored
// elsewhere would come to mean another operation.
enum class Operation {
// The two parts are pasted into one identifier, so X(Font, Size) yields FontSize followed by a
// comma; the comma after the last entry is allowed in an enum. Both parts have to be plain
// identifiers, as the name table also turns each into a string. Pasting keeps no mark between
// them, so two pairs that join to the same word would clash and fail to compile. The same method
// under different objects is fine: RangeRows, WorksheetRows and ApplicationRows are three
// operations, which a plan can fail separately.
#define BM_OPERATION_ENUMERATOR(object, method) object##method,
    // The list calls whatever macro it is given once per entry, in order. The helper is undefined
    // straight after use, but the list itself has to stay defined, since the name table expands it
    // again in its own file. Each line of the list except the last ends in a backslash that must
    // be the last character on it; a // comment there would swallow the entries after it, because
    // lines are joined before comments are removed.
    BM_AUTOMATION_OPERATIONS(BM_OPERATION_ENUMERATOR)
#undef BM_OPERATION_ENUMERATOR
};

// "Object.Method", as errors name the operation.
QString operationName(Operation operation);
// The object's and the method's names on their own.
QString operationObject(Operation operation);
// The spelling in the list reaches the error texts: setMargin in PageSetup puts this name into its
// message, so PageSetupLeftMargin gives "Unable to set the LeftMargin property". Renaming a method
// in the list changes that text along with the enumerator. The string is built anew from the table
// on each call, so the caller owns what it gets, and operationName joins it to the object's name
// with a dot, as in "PageSetup.LeftMargin".
QString operationMethod(Operation operation);

} // namespace workbook
