#pragma once

#include <QString>
#include <QStringList>

// What the preview of an import shows before anything lands, and what it lets the user
// change: the contacts found as they will arrive, those already in the list, and for a file
// of columns what each column feeds. The import fills it in; the dialog seam shows it.
namespace core {

class ImportPreview {
public:
    virtual ~ImportPreview() = default;

    // "3 contacts were found in people.csv.", and how many of them are in the list already.
    virtual QString summary() const = 0;
    // The list's eight captions.
    virtual QStringList captions() const = 0;
    virtual int rowCount() const = 0;
    // The contact at `index` in the list's eight columns.
    virtual QStringList row(int index) const = 0;
    // Whether the list holds this contact already.
    virtual bool isInList(int index) const = 0;
    virtual int inListCount() const = 0;

    // The columns of the file, by name; none when the rows come from no file of columns.
    virtual QStringList sourceColumns() const = 0;
    // What a column may feed, as its combo box lists it, and the item it feeds now.
    virtual QStringList feedChoices(int column) const = 0;
    virtual int feed(int column) const = 0;
    // Lets the column feed another item, reading the rows again. Returns why that failed (the
    // rows then stay as they were), or an empty text.
    virtual QString setFeed(int column, int item) = 0;
};

// The user's answer to the preview.
struct ImportAnswer {
    enum Action { AddBelow, Replace, Cancel };
    Action action = Cancel;
    bool skipInList = true; // "Skip contacts already in the list"
};

} // namespace core
