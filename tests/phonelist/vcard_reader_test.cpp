/*
 * Feeds whole vCard files, as raw bytes, to readVCards() and checks the result against two tables.
 * Files that can be read are paired with the contact row they must give, and files that cannot
 * with the line the AddressBookError must name. Each table drives one parameterised test, so a new
 * rule often needs only a new entry. card() wraps a property list in the begin, version and end
 * lines, while cases that vary the line ends or the markers themselves spell out their bytes.
 * Plain tests cover files that give several rows.
 */
#include "phonelist/addressbook/VCardReader.h"

#include "phonelist/addressbook/AddressBookError.h"
#include "tests/support/ContactTestRows.h"

#include <gtest/gtest.h>

using phonelist::ContactRow;
using phonelist::ContactRows;
using tests::contact;

namespace {

struct CardCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in its table.
    const char* name;
    // The bytes as a file would hold them, not decoded text, because encodings and line ends are
    // part of what is tested.
    QByteArray file;
    ContactRow expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CardCase. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

// The body has to end its own last line: with "FN:x" and no line break, the end marker would run
// on as "FN:xEND:VCARD" and the card would never close.
QByteArray card(const QByteArray& version, const QByteArray& body) {
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// Gives two bytes for each UTF-16 code unit, low byte first: U+0141 becomes 41 01. It writes no
// byte order mark, so the caller puts ff fe in front.
QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

class VCardCases : public ::testing::TestWithParam<CardCase> {};

TEST_P(VCardCases, MapsTheCardToOneRow) {
    const ContactRows rows = phonelist::readVCards(GetParam().file);
    // Has to be an ASSERT: first() must not be called on an empty list, so the test stops here.
    // The count also catches a nested card that came out as a row of its own, as in
    // NestedAgentCardIgnored.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), GetParam().expected);
}

// Columns run: last name, first name, relatives, address, home, work and mobile number, email; a
// case lists them up to the last one with text. Typed numbers are placed before untyped ones: in
// UntypedNumbersFillTheFreeKindsAfterTheTypedOnes, 1 goes to home, then 9 and 8 take the free work
// and mobile columns, and 7 finds no room. A group's X-ABLabel outranks TYPE: in
// MainOtherAndOwnLabelsAreOfNoKind the labelled 1, 2 and 3 count as untyped, so work goes to 4,
// home to 1 and mobile to 2, and 3 is dropped.
const CardCase kCards[] = {
    {"NameParts", card("3.0", "N:Smith;Anna;Marie;Dr.;Jr.\r\nFN:Dr. Anna Smith\r\n"),
     contact({"Smith", "Anna"})},
    {"NoNameTakesFormattedName", card("3.0", "FN:Anna Smith\r\n"), contact({"Anna Smith"})},
    {"EmptyNameTakesFormattedName", card("4.0", "N:;;;;\r\nFN:Anna Smith\r\n"),
     contact({"Anna Smith"})},
    {"NameOfOnlyAPrefixTakesFormattedName", card("3.0", "N:;;;Dr.;\r\nFN:Dr. Who\r\n"),
     contact({"Dr. Who"})},
    {"FoldedWithBlankAndTab", card("3.0", "N:Smi\r\n th;An\r\n\tna\r\n"),
     contact({"Smith", "Anna"})},
    {"FoldKeepsTheBlankAfterTheFirst", card("3.0", "N:Two\r\n  Words;x\r\n"),
     contact({"Two Words", "x"})},
    {"LineFeedsOnly", "BEGIN:VCARD\nVERSION:3.0\nN:Smith;Anna\nEND:VCARD\n",
     contact({"Smith", "Anna"})},
    {"QuotedPrintableWithSoftBreaks",
     card("2.1", "N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=BCl=\r\nler;J=C3=\r\n=B6rg\r\n"),
     contact({QString::fromUtf8("M\xc3\xbcller"), QString::fromUtf8("J\xc3\xb6rg")})},
    {"QuotedPrintableBareWordAndLineBreak",
     card("2.1", "ADR;HOME;QUOTED-PRINTABLE:;;Main St=0D=0A=\r\n2;Town;;;\r\n"),
     contact({"", "", "", "Main St\n2, Town"})},
    {"LoneCarriageReturnInAValueBecomesALineFeed",
     card("2.1", "N;QUOTED-PRINTABLE:One=0DTwo=0A=0D=0AThree;x\r\n"),
     contact({"One\nTwo\n\nThree", "x"})},
    {"LoneCarriageReturnsEndLines",
     "BEGIN:VCARD\rVERSION:3.0\rN:Smith;Anna\rTEL;TYPE=home:1\rEND:VCARD\r",
     contact({"Smith", "Anna", "", "", "1"})},
    {"MixedLineEndsAndFoldingAfterACarriageReturn",
     "BEGIN:VCARD\r\nVERSION:3.0\nN:Smi\r th;Anna\rEND:VCARD", contact({"Smith", "Anna"})},
    {"ByteOrderMarkAtAnyLinesStartIgnored",
     "\xef\xbb\xbf"
     "BEGIN:VCARD\r\n\xef\xbb\xbf"
     "N:A;B\r\nEND:VCARD\r\n",
     contact({"A", "B"})},
    {"PhotoPassedOver",
     card("3.0", "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray(5000, 'A') + "\r\n " +
                     QByteArray(70, 'B') + "\r\n " + QByteArray(70, 'C') + "\r\nN:After;Photo\r\n"),
     contact({"After", "Photo"})},
    {"QuotedPrintableNoteWithSoftBreaksPassedOver",
     card("2.1", "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nN:not a name=\r\nb\r\nN:Real;One\r\n"),
     contact({"Real", "One"})},
    {"QuotedPrintableKeepsAStrayEquals", card("2.1", "N;QUOTED-PRINTABLE:a=3Db=zz;x\r\n"),
     contact({"a=b=zz", "x"})},
    {"CharsetIso88591", card("2.1", "N;CHARSET=ISO-8859-1:M\xfcller;J\xf6rg\r\n"),
     contact({QString::fromUtf8("M\xc3\xbcller"), QString::fromUtf8("J\xc3\xb6rg")})},
    {"CharsetWindows1252", card("2.1", "N;CHARSET=windows-1252:\x80uro\x96x;\r\n"),
     contact({QString::fromUtf8("\xe2\x82\xac"
                                "uro\xe2\x80\x93x")})},
    {"CharsetUtf8QuotedPrintable",
     card("2.1", "FN;CHARSET=utf-8;ENCODING=quoted-printable:=F0=9F=93=9E\r\n"),
     contact({QString::fromUtf8("\xf0\x9f\x93\x9e")})},
    {"NoCharsetAndNotUtf8ReadsAsWindows1252", card("3.0", "N:Caf\xe9;\r\n"),
     contact({QString::fromUtf8("Caf\xc3\xa9")})},
    {"EscapesOf30",
     card("3.0", "N:O\\,Brien\\;x;a\\\\b\\q\r\nADR:;;line1\\nline2\\N3;City;;;;\r\n"),
     contact({"O,Brien;x", "a\\b\\q", "", "line1\nline2\n3, City"})},
    {"In21OnlyTheSemicolonIsEscaped", card("2.1", "N:C:\\Users\\n;x\\;y\r\n"),
     contact({"C:\\Users\\n", "x;y"})},
    {"TypeList", card("3.0", "TEL;TYPE=work,voice:1\r\n"), contact({"", "", "", "", "", "1"})},
    {"TypeRepeated", card("3.0", "TEL;TYPE=VOICE;TYPE=HOME:1\r\n"), contact({"", "", "", "", "1"})},
    {"TypeQuotedList", card("4.0", "TEL;TYPE=\"voice,cell\":1\r\n"),
     contact({"", "", "", "", "", "", "1"})},
    {"TypeBareWords21", card("2.1", "TEL;HOME;VOICE:1\r\nTEL;CELL:2\r\nTEL;WORK:3\r\n"),
     contact({"", "", "", "", "1", "3", "2"})},
    {"NamesAndParametersInAnyCaseAndGroups",
     card("3.0", "item1.tel;type=Mobile:2\r\nItem2.Tel;Type=WORK:3\r\nn:Lo;Wer\r\n"),
     contact({"Lo", "Wer", "", "", "", "3", "2"})},
    {"Pref21", card("2.1", "TEL;HOME:1\r\nTEL;HOME;PREF:2\r\nTEL;HOME:3\r\n"),
     contact({"", "", "", "", "2"})},
    {"Pref30", card("3.0", "TEL;TYPE=home:1\r\nTEL;TYPE=home,pref:2\r\n"),
     contact({"", "", "", "", "2"})},
    {"Pref40", card("4.0", "TEL;TYPE=home;PREF=2:1\r\nTEL;TYPE=home;PREF=1:2\r\n"),
     contact({"", "", "", "", "2"})},
    {"WithoutPrefTheFirstWins", card("3.0", "TEL;TYPE=cell:1\r\nTEL;TYPE=cell:2\r\n"),
     contact({"", "", "", "", "", "", "1"})},
    {"UntypedNumbersFillTheFreeKindsAfterTheTypedOnes",
     card("3.0", "TEL:9\r\nTEL;TYPE=home:1\r\nTEL;TYPE=voice:8\r\nTEL:7\r\n"),
     contact({"", "", "", "", "1", "9", "8"})},
    {"FaxAndPagerLeftOut",
     card("3.0", "TEL;TYPE=home,fax:5\r\nTEL;TYPE=pager:6\r\nTEL;TYPE=fax:7\r\nTEL:1\r\n"),
     contact({"", "", "", "", "1"})},
    {"TelUriOf40",
     card("4.0", "TEL;VALUE=uri;TYPE=cell:tel:+1-555-0100\r\nTEL;TYPE=home:TEL:2\r\n"),
     contact({"", "", "", "", "2", "", "+1-555-0100"})},
    {"TelTextOf30KeptAsWritten", card("3.0", "TEL;TYPE=home:tel:123\r\n"),
     contact({"", "", "", "", "tel:123"})},
    {"RelatedSpouseThenChildren",
     card("4.0", "RELATED;TYPE=child;VALUE=text:Tom\r\nRELATED;TYPE=spouse;VALUE=text:Eva\r\n"
                 "RELATED;TYPE=child:urn:uuid:f81d4fae\r\nRELATED;TYPE=friend;VALUE=text:Al\r\n"
                 "RELATED;TYPE=child;VALUE=text:Mia\\, Jo\r\n"),
     contact({"", "", "Eva, Tom, Mia, Jo"})},
    {"LabelGivesTheNumbersKind",
     card("3.0", "item1.TEL;type=pref:1\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\n"
                 "item2.TEL;TYPE=CELL:2\r\nitem2.X-ABLabel:_$!<Home>!$_\r\n"
                 "item3.TEL:3\r\nitem3.X-ABLABEL:_$!<Work>!$_\r\n"),
     contact({"", "", "", "", "2", "3", "1"})},
    {"LabelsOfCellNumbers",
     card("3.0", "a.TEL:1\r\na.X-ABLabel:_$!<iPhone>!$_\r\nb.TEL;TYPE=home:2\r\n"
                 "b.X-ABLabel:mobile\r\nc.TEL;TYPE=home:3\r\nc.X-ABLabel:Cell\r\n"),
     contact({"", "", "", "", "", "", "1"})},
    {"FaxAndPagerLabelsLeftOut",
     card("3.0", "a.TEL;TYPE=cell:1\r\na.X-ABLabel:_$!<HomeFAX>!$_\r\nb.TEL:2\r\n"
                 "b.X-ABLabel:_$!<WorkFAX>!$_\r\nc.TEL:3\r\nc.X-ABLabel:_$!<OtherFAX>!$_\r\n"
                 "d.TEL:4\r\nd.X-ABLabel:_$!<Pager>!$_\r\nTEL;TYPE=work:5\r\n"),
     contact({"", "", "", "", "", "5"})},
    {"MainOtherAndOwnLabelsAreOfNoKind",
     card("3.0", "a.TEL;TYPE=work:1\r\na.X-ABLabel:_$!<Main>!$_\r\nb.TEL;TYPE=cell:2\r\n"
                 "b.X-ABLabel:_$!<Other>!$_\r\nc.TEL;TYPE=home:3\r\nc.X-ABLabel:Boat\r\n"
                 "TEL;TYPE=work:4\r\n"),
     contact({"", "", "", "", "1", "4", "2"})},
    {"LabelOfAnotherGroupChangesNothing",
     card("3.0", "a.TEL;TYPE=home:1\r\nb.X-ABLabel:_$!<Mobile>!$_\r\n"),
     contact({"", "", "", "", "1"})},
    {"SpouseAndChildrenFieldsOfTheAddressBooks",
     card("3.0", "item1.X-ABRELATEDNAMES:Kid One\r\nitem1.X-ABLabel:_$!<Child>!$_\r\n"
                 "item2.X-ABRELATEDNAMES:Eva\r\nitem2.X-ABLabel:_$!<Spouse>!$_\r\n"
                 "item3.X-ABRELATEDNAMES:Al\r\nitem3.X-ABLabel:_$!<Friend>!$_\r\n"
                 "item4.X-ABRELATEDNAMES:Pat\r\nitem4.X-ABLabel:_$!<Partner>!$_\r\n"
                 "X-EVOLUTION-SPOUSE:Sam\r\nX-KADDRESSBOOK-X-SpousesName:Lee\r\n"
                 "X-SPOUSE:Jo\r\n"),
     contact({"", "", "Eva, Pat, Sam, Lee, Jo, Kid One"})},
    {"AndroidRelations",
     card("3.0", "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Tom;3;;;;;;;;;;;;;\r\n"
                 "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Eva;14;;;;;;;;;;;;;\r\n"
                 "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Kim;10;;;;;;;;;;;;;\r\n"
                 "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Ray;4;;;;;;;;;;;;;\r\n"
                 "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Boss;7;;;;;;;;;;;;;\r\n"
                 "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Nick;1;;;;;;;;;;;;;\r\n"),
     contact({"", "", "Eva, Kim, Ray, Tom"})},
    {"RelatedAndTheOtherFieldsJoinSpousesFirst",
     card("4.0", "RELATED;TYPE=child;VALUE=text:Mia\r\nX-SPOUSE:Jo\r\n"
                 "RELATED;TYPE=spouse;VALUE=text:Eva\r\n"),
     contact({"", "", "Jo, Eva, Mia"})},
    {"OrganizationOnlyNamesTheCard", card("3.0", "ORG:Acme Ltd;Sales\r\nTEL:1\r\n"),
     contact({"Acme Ltd", "", "", "", "1"})},
    {"OrganizationLeftOutBesideAName", card("3.0", "N:Smith;Anna\r\nORG:Acme Ltd\r\n"),
     contact({"Smith", "Anna"})},
    {"TelUriExtension",
     card("4.0", "TEL;VALUE=uri;TYPE=work:tel:+1-555-0100;ext=123;phone-context=x\r\n"
                 "TEL;VALUE=uri;TYPE=home:tel:+44-20;isub=9\r\n"),
     contact({"", "", "", "", "+44-20", "+1-555-0100 ext. 123"})},
    {"PreferredAddressWithAllParts",
     card("3.0", "ADR;TYPE=work:;;Work St;;;;\r\n"
                 "ADR;TYPE=home,pref:PO 1;Apt 2;Home St;Town;Region;12345;Land\r\n"),
     contact({"", "", "", "PO 1, Apt 2, Home St, Town, Region, 12345, Land"})},
    {"FirstAddressWithoutPref", card("3.0", "ADR:;;;;;;\r\nADR:;;One;;;;\r\nADR:;;Two;;;;\r\n"),
     contact({"", "", "", "One"})},
    {"PreferredEmail", card("4.0", "EMAIL:a@x\r\nEMAIL;PREF=1:b@x\r\n"),
     contact({"", "", "", "", "", "", "", "b@x"})},
    {"FirstEmail", card("3.0", "EMAIL;TYPE=internet:a@x\r\nEMAIL:b@x\r\n"),
     contact({"", "", "", "", "", "", "", "a@x"})},
    {"TextsKeptAsWritten",
     card("3.0", "N:  Smith ;0123\r\nTEL;TYPE=home:+44 20\r\nTEL;TYPE=work:=1+2\r\n"
                 "EMAIL:12/05\r\n"),
     contact({"  Smith ", "0123", "", "", "+44 20", "=1+2", "", "12/05"})},
    {"NestedAgentCardIgnored",
     card("2.1", "N:Boss;Big\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Agent;Secret\r\n"
                 "TEL;HOME:9\r\nEND:VCARD\r\nTEL;WORK:1\r\n"),
     contact({"Boss", "Big", "", "", "", "1"})},
    {"Utf16WithByteOrderMark",
     "\xff\xfe" +
         utf16le(QStringLiteral("BEGIN:VCARD\r\nN:M\u00fcller;\u0141ukasz\r\nEND:VCARD\r\n")),
     contact({QString::fromUtf8("M\xc3\xbcller"), QString::fromUtf8("\xc5\x81ukasz")})},
    {"Utf8ByteOrderMarkAndLowerCaseMarkers",
     "\xef\xbb\xbf"
     "begin:vcard\r\nn:A;B\r\nend:vcard\r\n",
     contact({"A", "B"})},
};

// Names come out as VCardReader/VCardCases.MapsTheCardToOneRow/NameParts, so a single case can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(VCardReader, VCardCases, ::testing::ValuesIn(kCards),
                         [](const auto& info) { return std::string(info.param.name); });

// Four cards but two rows: the card with only a note and the one whose N and FN are both blank
// give nothing, and neither is an error.
TEST(VCardReader, ReadsSeveralCardsAndSkipsEmptyOnes) {
    // The lone line break after the first card makes a blank line between cards, which is allowed;
    // other text there is an error, as TextBetweenCards shows.
    const QByteArray file = card("2.1", "N:One;1\r\n") + "\r\n" +
                            card("3.0", "NOTE:only a note\r\n") + card("4.0", "N:;;;;\r\nFN:\r\n") +
                            card("4.0", "N:Two;2\r\n");
    const ContactRows rows = phonelist::readVCards(file);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], contact({"One", "1"}));
    EXPECT_EQ(rows[1], contact({"Two", "2"}));
}

// Joining two files that each open with a mark leaves one in the middle, in front of a BEGIN line.
// It must neither count as stray text between cards nor hide the second card.
TEST(VCardReader, AByteOrderMarkBeforeALaterCardKeepsTheCard) {
    const QByteArray file =
        card("3.0", "N:One;1\r\n") + "\xef\xbb\xbf" + card("3.0", "N:Two;2\r\n");
    // The parentheses around the expected list keep the commas inside its braces from splitting
    // the macro's arguments.
    EXPECT_EQ(phonelist::readVCards(file),
              (ContactRows{contact({"One", "1"}), contact({"Two", "2"})}));
}

struct BadCase {
    const char* name;
    QByteArray file;
    // Counted from 1 over the whole file, blank lines included, not from the start of the card.
    int line;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

// A fixture apart from VCardCases, because the parameter type belongs to the fixture.
class BadVCards : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadVCards, FailWithTheLineAtFault) {
    try {
        phonelist::readVCards(GetParam().file);
        // FAIL() records the failure and returns, so the handler below plays no part in it. An
        // exception of another type gets past that handler, and GoogleTest reports it as a failure
        // too.
        FAIL() << "read without error";
    } catch (const phonelist::AddressBookError& e) {
        // An EXPECT, so that a wrong line does not keep the reason from being checked.
        EXPECT_EQ(e.line(), GetParam().line);
        EXPECT_FALSE(e.reason().isEmpty());
    }
}

const BadCase kBadCards[] = {
    {"CardWithoutEnd", "BEGIN:VCARD\nN:A;B\nEND:VCARD\nBEGIN:VCARD\nN:C\n", 4},
    {"NextCardBeforeTheEnd", "BEGIN:VCARD\nN:A\nBEGIN:VCARD\nN:B\nEND:VCARD\n", 1},
    {"SoftBreakSwallowsTheEnd", "BEGIN:VCARD\nN;QUOTED-PRINTABLE:A=\nEND:VCARD\n", 1},
    {"NulBytes", QByteArray("BEGIN:VCARD\nN:A\nFN:x\0y\nEND:VCARD\n", 30), 3},
    {"NotTextInItsCharset", "BEGIN:VCARD\nVERSION:3.0\nN;CHARSET=UTF-8:\xff\xfe;\nEND:VCARD\n", 3},
    {"NotTextInAnyEncoding", "BEGIN:VCARD\nVERSION:3.0\n\nEMAIL:\x81\x8d\nEND:VCARD\n", 4},
    {"TextBeforeTheFirstCard", "Contacts\nBEGIN:VCARD\nN:A\nEND:VCARD\n", 1},
    {"TextBetweenCards", "BEGIN:VCARD\nN:A\nEND:VCARD\nstray\nBEGIN:VCARD\nN:B\nEND:VCARD\n", 4},
    {"PropertyAfterTheLastCardLinesEndingInCr", "BEGIN:VCARD\rN:A\rEND:VCARD\r\rTEL:1\r", 5},
    {"EndWithoutABegin", "\r\nEND:VCARD\r\n", 2},
};

INSTANTIATE_TEST_SUITE_P(VCardReader, BadVCards, ::testing::ValuesIn(kBadCards),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
