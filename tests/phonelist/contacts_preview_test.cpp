/*
 * Checks how a preview of imported contacts marks those already in the list, how it reads its
 * source again when a column is given another feed, and how such choices are remembered. A
 * ContactsPreview is built from the rows and the list; setColumns() then hands it the column roles
 * and a function that reads the source, which setFeed() calls with the new mapping. Remembered
 * mappings go through a store in a temporary folder and are found again by the header's names.
 */
#include "phonelist/addressbook/ContactsPreview.h"

#include "core/SettingsStore.h"
#include "phonelist/addressbook/RememberedColumns.h"
#include "phonelist/model/ListRows.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/ContactTestRows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace phonelist;
using tests::contact;

namespace {

// Each row goes in at RecordCount(), that is below the last one, so the list keeps the order of
// the rows. No rows give an empty table.
std::unique_ptr<phonelist::RecordSet> listOf(const ContactRows& rows) {
    auto set = createPhoneListTable();
    for (const ContactRow& row : rows)
        phonelist::insertRow(*set, set->RecordCount(),
                             phonelist::RowValues(row.begin(), row.end()));
    return set;
}

TEST(ContactsPreview, AContactIsInTheListByItsNameAndANumberOrTheEmail) {
    const auto list = listOf({contact({"Smith", "Anna", "", "", "", "020 7946-0000", "", ""}),
                              contact({"O'Neill", "Chloé", "", "", "", "", "", "Chloe@X.org"}),
                              contact({}), contact({"", "", "", "", "1", "", "", ""})});
    // Both names must agree, apart from case and outer blanks, and then one number or the e-mail.
    // Numbers compare without blanks and hyphens and across columns: "020 7946-0000" as a work
    // number matches "02079460000" as a cell number. Empty names can match each other, but empty
    // numbers and e-mails match nothing.
    const struct {
        const char* name;
        ContactRow row;
        bool inList;
    } cases[] = {
        {"same number in another column and spacing",
         contact({" smith ", "ANNA", "", "", "", "", "02079460000"}), true},
        {"same e-mail in another case",
         contact({"O'Neill", "Chloé", "", "", "9", "", "", "chloe@x.org "}), true},
        {"same name only", contact({"Smith", "Anna", "", "", "020 7946 0001"}), false},
        {"same number under another name", contact({"Smith", "Bob", "", "", "", "020 7946-0000"}),
         false},
        {"no name, same number as a row without a name", contact({"", "", "", "", "1"}), true},
        {"an empty e-mail matches nothing", contact({"O'Neill", "Chloé"}), false},
    };
    ContactRows rows;
    for (const auto& c : cases)
        rows.append(c.row);
    const ContactsPreview preview(QStringLiteral("x.csv"), rows, *list);
    int inList = 0;
    // Row i of the preview is case i, as the preview keeps the order of the rows it was given.
    for (int i = 0; i < preview.rowCount(); ++i) {
        EXPECT_EQ(preview.isInList(i), cases[i].inList) << cases[i].name;
        inList += cases[i].inList ? 1 : 0;
    }
    EXPECT_EQ(preview.inListCount(), inList);
    EXPECT_EQ(preview.rowsToImport(false), rows);
    // True leaves out the contacts already in the list: three of the six here.
    EXPECT_EQ(preview.rowsToImport(true).size(), rows.size() - inList);
    EXPECT_EQ(preview.summary(),
              QStringLiteral("6 contacts were found in x.csv. 3 of them are already in the list."));
    // No setColumns() call was made, so there are no source columns to show.
    EXPECT_TRUE(preview.sourceColumns().isEmpty());
}

TEST(ContactsPreview, AFeedChangeReadsAgainAndARefusedOneChangesNothing) {
    const auto list = listOf({});
    DelimitedColumns columns;
    // The four columns cover the three kinds of role: a list column, a pair fed by its label, and
    // one that feeds nothing.
    columns.names = {"Name", "Phone 1 - Type", "Phone 1 - Value", "Notes"};
    columns.roles = {kLastName, kFeedsByLabel, kFeedsByLabel, kFeedsNothing};
    columns.header = true;
    // The reader below captures these two by reference, so they are declared before the preview
    // and outlive it.
    ColumnMapping asked;
    bool fail = false;
    ContactsPreview preview(QStringLiteral("x.csv"), {contact({"A"})}, *list);
    preview.setColumns(columns, {}, [&](const ColumnMapping& mapping) {
        if (fail)
            throw std::runtime_error("Cannot import \"x.csv\": it is gone.");
        asked = mapping;
        return ContactRows{contact({"A", "", "", "", "", "1"}), contact({"B"})};
    });
    // Choice 0 is "nothing" and choice n + 1 is list column n, which makes nine choices for eight
    // columns. Only a column fed by its label has one more at the end, so its feed is kColumnCount
    // + 1.
    EXPECT_EQ(preview.feedChoices(0).size(), kColumnCount + 1);
    EXPECT_EQ(preview.feedChoices(1).last(), QStringLiteral("(by its label)"));
    EXPECT_EQ(preview.feed(0), kLastName + 1);
    EXPECT_EQ(preview.feed(1), kColumnCount + 1);
    EXPECT_EQ(preview.feed(3), 0);

    // An empty text means success. The reader is asked for the whole mapping, in which the columns
    // left alone stay kFeedsByHeader.
    EXPECT_EQ(preview.setFeed(3, kWorkNumber + 1), QString());
    EXPECT_EQ(asked, (ColumnMapping{kFeedsByHeader, kFeedsByHeader, kFeedsByHeader, kWorkNumber}));
    // The single row the preview began with has given way to the two the reader returned.
    EXPECT_EQ(preview.rowCount(), 2);
    EXPECT_EQ(preview.feed(3), kWorkNumber + 1);
    // Back to what the header says is no choice of the user's.
    EXPECT_EQ(preview.setFeed(3, 0), QString());
    EXPECT_EQ(preview.mapping(), (ColumnMapping(4, kFeedsByHeader)));

    fail = true;
    // The exception's text comes back as the result, and feed, mapping and rows stay as they were
    // before the call.
    EXPECT_EQ(preview.setFeed(0, 0), QStringLiteral("Cannot import \"x.csv\": it is gone."));
    EXPECT_EQ(preview.feed(0), kLastName + 1);
    EXPECT_EQ(preview.mapping(), (ColumnMapping(4, kFeedsByHeader)));
    EXPECT_EQ(preview.rowCount(), 2);
    EXPECT_FALSE(preview.setFeed(4, 0).isEmpty()) << "no such column";
}

TEST(RememberedColumns, AMappingIsKeptPerHeaderInAnyCase) {
    QTemporaryDir folder;
    core::Store store(folder.path());
    const QStringList header{"Last Name", "Telefon"};
    // An empty mapping means that nothing is remembered for this header.
    EXPECT_TRUE(rememberedColumns(store, header).isEmpty());
    rememberColumns(store, header, {kFeedsByHeader, kWorkNumber});
    // The names are compared without regard to case or outer blanks.
    EXPECT_EQ(rememberedColumns(store, {" last name", "TELEFON "}),
              (ColumnMapping{kFeedsByHeader, kWorkNumber}));
    // One column more makes it another header, so the kept mapping doesn't apply.
    EXPECT_TRUE(rememberedColumns(store, {"Last Name", "Telefon", "Notes"}).isEmpty());
    // Back to the rules: nothing is kept.
    rememberColumns(store, header, {kFeedsByHeader, kFeedsByHeader});
    EXPECT_TRUE(rememberedColumns(store, header).isEmpty());
}

} // namespace
