/*
 * Runs the reader of delimited address books over tables of small files and compares the rows, or
 * the line of the error, with what each case expects. Each table has a parameterised test of its
 * own: whole files in DelimitedCases, single header names in HeaderNames and unreadable files in
 * BadTexts. Each passes bytes to readDelimitedText(), which has to find the encoding, the
 * delimiter and the meaning of the columns from the bytes alone. The choice of delimiter is also
 * checked directly through detectDelimiter().
 */
#include "phonelist/addressbook/DelimitedTextReader.h"

#include "phonelist/addressbook/AddressBookError.h"
#include "tests/support/ContactTestRows.h"

#include <gtest/gtest.h>

using namespace phonelist;
using tests::contact;

namespace {

// One file and the rows it must give. The name becomes part of the test's name, so it has to be
// unique and made only of letters, digits or underscores.
struct TextCase {
    const char* name;
    // The bytes as they would lie on disk, so the encoding, the byte-order mark and the line ends
    // belong to the case.
    QByteArray file;
    // In the file's order, without its empty records. Line breaks inside a field are LF here,
    // whichever kind the file has, and columns a case leaves out are empty.
    ContactRows expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failure would print the raw bytes of the struct instead of the case's
// name.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

// Writes the byte-order mark and then each UTF-16 unit as two bytes. The euro sign, U+20AC,
// becomes 20 AC in big-endian order and AC 20 in little-endian order.
QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// These constants must stay above kCases, because objects at namespace scope are initialised in
// the order of their definitions. The two special letters tell the encodings apart: the euro sign
// is E2 82 AC in UTF-8 but the single byte 80 in Windows-1252, which isn't valid UTF-8 on its own.
const QString kUnicodeFile = QStringLiteral("Last Name,First Name\r\nM\u00fcller,\u20ac\r\n");
const ContactRows kUnicodeRows = {
    contact({QStringLiteral("M\u00fcller"), QStringLiteral("\u20ac")})};

class DelimitedCases : public ::testing::TestWithParam<TextCase> {};

// Two known names make the first line a header. "Last Name,Nobody" has only one, so it comes back
// as a contact, and the fields fill the list's columns in their own order. Header names match in
// any case and with blanks around them, but values keep their blanks: " Smith " stays as it is.
TEST_P(DelimitedCases, GiveTheRows) {
    // A column for the whole value goes before columns for its parts, record by record. Under
    // "Address,Home City" the record "Here,There" gives "Here", while ",There" falls back to
    // "There". In the same way a filled Home Phone goes before the phone pairs, and an empty one
    // lets the first pair labelled Home, with the number 2, step in.
    EXPECT_EQ(readDelimitedText(GetParam().file), GetParam().expected);
}

// Phone pairs show how labels and values combine. "* Mobile" loses its mark and "+1 555 ::: +1
// 556" gives its first value, so the cell number is "+1 555"; "Fax" fills no column, and "0123 :::
// 2" under Home gives "0123". A number with some other label, such as "Other", takes the first
// number column that no labelled value claims. Under the list's own eight captions none of this
// applies: "a ::: b" and "* x" stay whole, so that an exported list reads back unchanged.
const TextCase kCases[] = {
    {"Utf8WithByteOrderMark", "\xef\xbb\xbf" + kUnicodeFile.toUtf8(), kUnicodeRows},
    {"Utf8WithoutMark", kUnicodeFile.toUtf8(), kUnicodeRows},
    {"Utf16LittleEndian", utf16(kUnicodeFile, false), kUnicodeRows},
    {"Utf16BigEndian", utf16(kUnicodeFile, true), kUnicodeRows},
    {"Windows1252", "Last Name,First Name\r\nM\xfcller,\x80\r\n", kUnicodeRows},
    {"Tab",
     "Last Name\tFirst Name\tE-mail\nSmith, J\tAnna; B\ta@x\n",
     {contact({"Smith, J", "Anna; B", "", "", "", "", "", "a@x"})}},
    {"Semicolon",
     "Last Name;First Name;E-mail\nSmith, J;Anna\t B;a@x\n",
     {contact({"Smith, J", "Anna\t B", "", "", "", "", "", "a@x"})}},
    {"Comma",
     "Last Name,First Name,E-mail\n\"Smith; J\",Anna,a@x\n",
     {contact({"Smith; J", "Anna", "", "", "", "", "", "a@x"})}},
    {"QuotingAsRfc4180",
     "Last Name,First Name,Address\r\n\"Smith, \"\"Jr\"\"\",\"\",\"Main St\r\n2\nTown\"\r\n"
     "\"a\"b,c\"d\",x\r\n",
     {contact({"Smith, \"Jr\"", "", "", "Main St\n2\nTown"}), contact({"ab", "c\"d\"", "", "x"})}},
    {"LastLineWithoutLineEnd", "Last Name,First Name\nSmith,Anna", {contact({"Smith", "Anna"})}},
    {"HeaderInAnyCaseWithBlanks",
     "  LAST NAME ,first name\t\n Smith , Anna\n",
     {contact({" Smith ", " Anna"})}},
    {"SpouseThenChildren",
     "Last Name,Spouse,Children\nA,Eva,\"Tom, Mia\"\nB,,Jo\nC,Al,\n",
     {contact({"A", "", "Eva, Tom, Mia"}), contact({"B", "", "Jo"}), contact({"C", "", "Al"})}},
    {"SpouseKidsBeforeSpouseAndChildren",
     "Spouse/Kids,Spouse,Children\nAll,Eva,Tom\n",
     {contact({"", "", "All"})}},
    {"AddressParts",
     "Last Name,Home Street,Home Street 2,Home City,Home State,Home Postal Code,"
     "Home Country/Region\nA,1 Main St,,Town,ST,12345,Land\n",
     {contact({"A", "", "", "1 Main St, Town, ST, 12345, Land"})}},
    {"AddressBeforeParts",
     "Address,Home City\nHere,There\n,There\n",
     {contact({"", "", "", "Here"}), contact({"", "", "", "There"})}},
    {"PhonePairsWithPrimaryMarkAndMultipleValues",
     "Given Name,Family Name,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,"
     "Phone 2 - Value,Phone 3 - Type,Phone 3 - Value,Phone 4 - Type,Phone 4 - Value\n"
     "Anna,Smith,a@x ::: b@x,* Mobile,+1 555 ::: +1 556,work,0207,Fax,9,Home,0123 ::: 2\n",
     {contact({"Smith", "Anna", "", "", "0123", "0207", "+1 555", "a@x"})}},
    {"NamedNumberColumnsBeforePhonePairs",
     "Last Name,Home Phone,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\n"
     "A,1,Home,2,Home,3\nB,,Home,2,Home,3\n",
     {contact({"A", "", "", "", "1"}), contact({"B", "", "", "", "2"})}},
    {"NameOnlyWithoutNameColumns",
     "Display Name,E-mail\nAnna Smith,a@x\n",
     {contact({"Anna Smith", "", "", "", "", "", "", "a@x"})}},
    {"NameIgnoredBesideAFirstName", "First Name,Name\nAnna,Anna Smith\n", {contact({"", "Anna"})}},
    {"OtherColumnsIgnored",
     "Notes,Last Name,Birthday,E-mail\nn,A,1.1.,a@x\n",
     {contact({"A", "", "", "", "", "", "", "a@x"})}},
    {"OwnCaptionsKeepTextsWhole",
     "Last Name,First Name,Spouse/Kids,Address,Home Number,Work Number,Cell Number,E-mail\n"
     "a ::: b,* x,,,,,,\n",
     {contact({"a ::: b", "* x"})}},
    {"HeaderlessInTheListsOrder",
     "Smith,Anna,Eva,Main St,01,02,03,a@x,extra\nJones,Bob\n",
     {contact({"Smith", "Anna", "Eva", "Main St", "01", "02", "03", "a@x"}),
      contact({"Jones", "Bob"})}},
    {"OneKnownNameIsNoHeader",
     "Last Name,Nobody\nSmith,Anna\n",
     {contact({"Last Name", "Nobody"}), contact({"Smith", "Anna"})}},
    {"EmptyRecordsSkipped", "Last Name,First Name\n\n,\r\n\"\",\"\"\nA,\n", {contact({"A"})}},
    {"TextsKeptAsWritten",
     "0123,+44 20, 12/05 ,=SUM(A1),@x,%20,\\n,\"  \"\n",
     {contact({"0123", "+44 20", " 12/05 ", "=SUM(A1)", "@x", "%20", "\\n", "  "})}},
    {"Empty", "", {}},
    {"LoneCarriageReturnEndsARecord",
     "Carter,Joe\rEvans,Mark",
     {contact({"Carter", "Joe"}), contact({"Evans", "Mark"})}},
    {"AllThreeLineEnds",
     "Last Name,First Name\rA,1\nB,2\r\nC,3\r\n",
     {contact({"A", "1"}), contact({"B", "2"}), contact({"C", "3"})}},
    {"QuotedLineBreaksOfEveryKindBecomeLineFeeds",
     "Last Name,Address\r\"A\",\"x\ry\r\nz\"\r",
     {contact({"A", "", "", "x\ny\nz"})}},
    {"ByteOrderMarkAtAnyLinesStartIgnored",
     "\xef\xbb\xbfLast Name,First Name\n\xef\xbb\xbfSmith,Anna\n",
     {contact({"Smith", "Anna"})}},
    {"PhoneLabelsAndTypes",
     "Given Name,Family Name,Phone 1 - Label,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
     "Phone 3 - Label,Phone 3 - Value,Phone 4 - Type,Phone 4 - Value,Phone 5 - Label,"
     "Phone 5 - Value\n"
     "Anna,Smith,Main,111,* Mobile,222,Home Fax,333,Google Voice,444,Work,555\n",
     {contact({"Smith", "Anna", "", "", "111", "555", "222"})}},
    {"PhoneOfAnyOtherLabelFillsTheFirstFreeKind",
     "Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,"
     "Phone 3 - Value\nA,Other,1 ::: 9,Home,2,Pager,3\n",
     {contact({"A", "", "", "", "2", "1"})}},
    {"StructuredAddressLabelledHomeWins",
     "Name,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
     "Address 2 - Label,Address 2 - Street,Address 2 - City,Address 2 - Postal Code\n"
     "A,Work,,1 Work St,Worktown,* Home,2 Home St,Hometown,H1\n",
     {contact({"A", "", "", "2 Home St, Hometown, H1"})}},
    {"StructuredAddressInItsOrderWhenNoneIsHome",
     "Name,Address 1 - Country,Address 1 - Postal Code,Address 1 - Region,Address 1 - City,"
     "Address 1 - Street,Address 1 - Extended Address,Address 1 - PO Box,Address 1 - Type\n"
     "A,Land,12345,Region,Town,Main St,Apt 2,PO 1,Other\n",
     {contact({"A", "", "", "PO 1, Apt 2, Main St, Town, Region, 12345, Land"})}},
    {"FormattedAddressWinsOverItsParts",
     "Name,Address 1 - Formatted,Address 1 - Street\nA,\"1 Main St\nTown\",Main St\n",
     {contact({"A", "", "", "1 Main St\nTown"})}},
    {"StreetInHomeAddress",
     "First Name,Last Name,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
     "Home Country\nAnna,Smith,1 Main St,Flat 2,Town,ST,12345,Land\nBob,Jones,,,Town,,,\n",
     {contact({"Smith", "Anna", "", "1 Main St, Flat 2, Town, ST, 12345, Land"}),
      contact({"Jones", "Bob", "", "Town"})}},
    {"StreetInHomeAddressWithPostalCodeAndCountryRegion",
     "Last Name,Home Address,Home Postal Code,Home Country/Region\nSmith,1 Main St,AB1,UK\n",
     {contact({"Smith", "", "", "1 Main St, AB1, UK"})}},
    {"RelationsGiveSpouseThenChildren",
     "Name,Relation 1 - Type,Relation 1 - Value,Relation 2 - Label,Relation 2 - Value,"
     "Relation 3 - Type,Relation 3 - Value,Relation 4 - Label,Relation 4 - Value,"
     "Relation 5 - Type,Relation 5 - Value\n"
     "A,Son,Tom,Wife,Eva,Friend,Al,Daughter,Mia,Domestic Partner,Kim\n",
     {contact({"A", "", "Eva, Kim, Tom, Mia"})}},
    {"SpouseAndChildrenColumnsBeforeRelations",
     "Name,Spouse,Children,Relation 1 - Type,Relation 1 - Value\nA,Eva,Tom,Child,Mia\n",
     {contact({"A", "", "Eva, Tom, Mia"})}},
    {"NamelessRecordTakesItsNameElseItsOrganization",
     "Last Name,First Name,Display Name,Company\nSmith,Anna,Anna S,Acme\n,,Bob Jones,Acme\n"
     ",,,Acme Ltd\n,Cy,,Acme\n",
     {contact({"Smith", "Anna"}), contact({"Bob Jones"}), contact({"Acme Ltd"}),
      contact({"", "Cy"})}},
    {"EmailLabelColumnsAndLaterValues",
     "Name,E-mail 1 - Label,E-mail 1 - Value,E-mail 2 - Label,E-mail 2 - Value\n"
     "A,Work,,Home,b@x ::: c@x\n",
     {contact({"A", "", "", "", "", "", "", "b@x"})}},
    {"OverlongFieldOfAnIgnoredColumn",
     "Last Name,First Name,Notes\nA,B," + QByteArray(40000, 'n') + "\n",
     {contact({"A", "B"})}},
};

// Names each test after its case instead of a bare index, so a failure can be found in the table
// and run alone by a filter.
INSTANTIATE_TEST_SUITE_P(DelimitedTextReader, DelimitedCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each header name of the table, in another case and with blanks around it, beside a second
// known column so that the first line counts as a header.
struct HeaderName {
    // Written as usual; the test itself changes the case and adds the blanks.
    const char* name;
    // The list column that must receive the value below this header.
    int column;
};

class HeaderNames : public ::testing::TestWithParam<HeaderName> {};

TEST_P(HeaderNames, FillTheirColumn) {
    // The second column must not be the one under test, or both values would compete for it. It is
    // the work number unless that is being tested, and then the home number.
    const int other = GetParam().column == kWorkNumber ? kHomeNumber : kWorkNumber;
    const QString otherName = other == kWorkNumber ? "Work Number" : "Home Number";
    // For "Surname" the line is " SURNAME\t,Work Number". The tab splits only this line while the
    // comma splits both lines into two fields, so the comma is still taken as the delimiter.
    const QString header = " " + QString::fromLatin1(GetParam().name).toUpper() + "\t," + otherName;
    ContactRow expected;
    expected[GetParam().column] = "value";
    expected[other] = "other";
    // The whole row is compared, so a value that also landed in a further column would fail the
    // test.
    EXPECT_EQ(readDelimitedText((header + "\nvalue,other\n").toUtf8()), ContactRows{expected});
}

// Each name stands here without a column that would go before it. That is why "Company" fills the
// last name, though it gives way where the record has a name, and why "Home City" alone makes up
// the address.
const HeaderName kHeaderNames[] = {
    {"Last Name", kLastName},
    {"Family Name", kLastName},
    {"Surname", kLastName},
    {"First Name", kFirstName},
    {"Given Name", kFirstName},
    {"Spouse/Kids", kSpouseKids},
    {"Spouse", kSpouseKids},
    {"Children", kSpouseKids},
    {"Address", kAddress},
    {"Home Address", kAddress},
    {"Address 1 - Formatted", kAddress},
    {"Home Street", kAddress},
    {"Home Street 2", kAddress},
    {"Home City", kAddress},
    {"Home State", kAddress},
    {"Home Postal Code", kAddress},
    {"Home Country/Region", kAddress},
    {"Home Number", kHomeNumber},
    {"Home Phone", kHomeNumber},
    {"Work Number", kWorkNumber},
    {"Work Phone", kWorkNumber},
    {"Business Phone", kWorkNumber},
    {"Cell Number", kCellNumber},
    {"Mobile Phone", kCellNumber},
    {"Mobile Number", kCellNumber},
    {"Cell Phone", kCellNumber},
    {"E-mail", kEmail},
    {"E-mail Address", kEmail},
    {"Email", kEmail},
    {"Primary Email", kEmail},
    {"E-mail 1 - Value", kEmail},
    {"Name", kLastName},
    {"Full Name", kLastName},
    {"Display Name", kLastName},
    {"Last", kLastName},
    {"Family", kLastName},
    {"First", kFirstName},
    {"Given", kFirstName},
    {"Home", kHomeNumber},
    {"Home Tel", kHomeNumber},
    {"Home Telephone", kHomeNumber},
    {"Private Phone", kHomeNumber},
    {"Work", kWorkNumber},
    {"Phone", kWorkNumber},
    {"Telephone", kWorkNumber},
    {"Tel", kWorkNumber},
    {"Office Phone", kWorkNumber},
    {"Business", kWorkNumber},
    {"Direct Line", kWorkNumber},
    {"Extension", kWorkNumber},
    {"Ext", kWorkNumber},
    {"Mobile", kCellNumber},
    {"Cell", kCellNumber},
    {"Mobile No", kCellNumber},
    {"Mobile Tel", kCellNumber},
    {"Handy", kCellNumber},
    {"Email Address", kEmail},
    {"E-Mail Address", kEmail},
    {"Mail", kEmail},
    {"Primary E-mail", kEmail},
    {"File As", kLastName},
    {"Organization Name", kLastName},
    {"Organization", kLastName},
    {"Company", kLastName},
};

INSTANTIATE_TEST_SUITE_P(DelimitedTextReader, HeaderNames, ::testing::ValuesIn(kHeaderNames),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest refuses blanks, hyphens and slashes in test names, so
                             // only letters and digits are kept. The cast matters because
                             // std::isalnum() is undefined for negative values.
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(uchar(c)))
                                     name += c;
                             // The index keeps the names apart: "E-mail" and "Email" both come
                             // down to "Email", and duplicate names are refused.
                             return name + std::to_string(info.index);
                         });

TEST(DelimitedTextReader, DelimiterIsTheOneThatSplitsTheFirstLinesEvenly) {
    // The semicolon gives 2 and 2 fields, the comma 2 and 3, so only the semicolon is even.
    EXPECT_EQ(detectDelimiter("a;b,c\nd;e,f,g\n"), u';');
    // The same with the parts changed: the comma gives 2 and 2, the semicolon 2 and 3.
    EXPECT_EQ(detectDelimiter("a,b;c\nd,e;f;g\n"), u',');
    // The tab inside the quotes doesn't count, so tab and comma both give 2 and 2, and the tab
    // wins the tie. Counted, it would make the second line three fields and hand the choice to the
    // comma.
    EXPECT_EQ(detectDelimiter("a\tb,c\n\"d\te\",f\tg\n"), u'\t');
    // The semicolon gives 3 and 1 fields, the comma 1 and 2.
    EXPECT_EQ(detectDelimiter("a;b;c\nd,e\n"), u';'); // none even: most fields on the first
    // Nothing splits these lines, and the comma is the fallback for a single column.
    EXPECT_EQ(detectDelimiter("single\ncolumn\n"), u',');
}

struct BadText {
    const char* name;
    // A file with NUL bytes needs its length given, because a QByteArray made from a plain literal
    // ends at the first NUL.
    QByteArray file;
    // Counted from 1, with the header and blank lines included.
    int line;
};

void PrintTo(const BadText& c, std::ostream* out) {
    *out << c.name;
}

class BadTexts : public ::testing::TestWithParam<BadText> {};

TEST_P(BadTexts, FailWithTheLineAtFault) {
    try {
        // Only an AddressBookError is caught below; an exception of another type would leave the
        // test and fail it.
        readDelimitedText(GetParam().file);
        FAIL() << "read without error";
    } catch (const AddressBookError& e) {
        EXPECT_EQ(e.line(), GetParam().line);
    }
}

const BadText kBadTexts[] = {
    {"UnterminatedQuote", "Last Name,First Name\nA,B\n\"C,D\nE,F\n", 3},
    {"UnterminatedQuoteAfterAQuotedBreak", "a,\"b\nc\",d\ne,\"f\n", 3},
    {"NulByte", QByteArray("Last Name,First Name\nA,B\nC\0,D\n", 29), 3},
    {"NotTextInAnyEncoding", "Last Name,First Name\nA,\x81\x8d\n", 2},
    {"InvalidUtf8AfterItsMark", "\xef\xbb\xbfLast Name\n\n\xc3\x28\n", 3},
    {"LoneSurrogateInUtf16",
     QByteArray("\xff\xfe"
                "a\0\n\0\x00\xdc",
                8),
     2},
    {"OddUtf16Length", QByteArray("\xfe\xff\0a\0\n\0", 7), 2},
    {"UnterminatedQuoteLinesEndingInCr", "Last Name,First Name\rA,B\r\"C,D\r", 3},
    {"FieldLongerThanACell",
     "Last Name,First Name\nA,B\n\"" + QByteArray(20000, 'x') + "\n" + QByteArray(20000, 'x') +
         "\",y\n",
     3},
    {"NulCharacterInUtf16",
     QByteArray("\xff\xfe"
                "a\0\n\0\0\0",
                8),
     2},
};

INSTANTIATE_TEST_SUITE_P(DelimitedTextReader, BadTexts, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
