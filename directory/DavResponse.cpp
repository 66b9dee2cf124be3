/*
 * Parses a WebDAV multistatus answer into Resource values with a streaming reader. Each helper for
 * a nested element takes the reader standing on that element's start and leaves it on its end, so
 * the caller's loop can go on with the next sibling; unknown elements are skipped whole. Names are
 * compared by namespace URI, so the prefixes a server chooses make no difference. Broken XML
 * merely ends the loops, and parseMultistatus tests for it once they are done.
 */
#include "directory/DavResponse.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace directory {
namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");

QString keyOf(const QXmlStreamReader& xml) {
    // The "collection" element of the DAV: namespace becomes "DAV:|collection", the form
    // isCollection looks for.
    return xml.namespaceUri().toString() + QLatin1Char('|') + xml.name().toString();
}

// The text of the first DAV:href inside the element the reader is on; the element is read to
// its end.
QString hrefInside(QXmlStreamReader& xml) {
    QString href;
    // Counts the open elements, starting with the caller's. readElementText consumes the end of
    // the href it reads, so that one leaves depth alone. With hrefs /a/ and /b/ inside, depth
    // stays 1 over /a/, goes to 2 and back over /b/, and reaches 0 at the end; the result is /a/.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (href.isEmpty() && xml.namespaceUri() == kDav && xml.name() == QLatin1String("href"))
                href = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return href;
}

QStringList childNames(QXmlStreamReader& xml) {
    QStringList names;
    while (xml.readNextStartElement()) {
        names.append(keyOf(xml));
        xml.skipCurrentElement();
    }
    return names;
}

// addressData is set even when the element's text is empty, which keeps an empty card apart from
// an absent one.
void readProp(QXmlStreamReader& xml, Resource& found) {
    while (xml.readNextStartElement()) {
        const QString key = keyOf(xml);
        if (key == kDav + QStringLiteral("|resourcetype"))
            found.resourceTypes = childNames(xml);
        else if (key == kDav + QStringLiteral("|displayname"))
            found.displayName = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (key == kDav + QStringLiteral("|current-user-principal"))
            found.currentUserPrincipal = hrefInside(xml);
        else if (key == kCardDav + QStringLiteral("|addressbook-home-set"))
            found.addressBookHomeSet = hrefInside(xml);
        else if (key == kCardDav + QStringLiteral("|address-data"))
            found.addressData = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
}

// A propstat's properties count only when its status says they were found.
void readPropstat(QXmlStreamReader& xml, Resource& found) {
    // Collected apart from found, because the status may follow the properties and decides only
    // then whether they count.
    Resource candidate;
    bool ok = false;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == kDav && xml.name() == QLatin1String("prop"))
            readProp(xml, candidate);
        else if (xml.namespaceUri() == kDav && xml.name() == QLatin1String("status"))
            ok = xml.readElementText().contains(QStringLiteral(" 200 "));
        else
            xml.skipCurrentElement();
    }
    if (!ok)
        return;
    // Merged field by field: a resource can have several propstats, and a later one that lacks a
    // property must not wipe out what an earlier one gave.
    if (!candidate.resourceTypes.isEmpty())
        found.resourceTypes = candidate.resourceTypes;
    if (!candidate.displayName.isEmpty())
        found.displayName = candidate.displayName;
    if (!candidate.currentUserPrincipal.isEmpty())
        found.currentUserPrincipal = candidate.currentUserPrincipal;
    if (!candidate.addressBookHomeSet.isEmpty())
        found.addressBookHomeSet = candidate.addressBookHomeSet;
    if (candidate.addressData)
        found.addressData = candidate.addressData;
}

// A response without any propstat still gives a Resource, with just its href filled in. The href
// is kept as sent; resolving it is up to the caller.
Resource readResponse(QXmlStreamReader& xml) {
    Resource found;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == kDav && xml.name() == QLatin1String("href"))
            found.href = xml.readElementText().trimmed();
        else if (xml.namespaceUri() == kDav && xml.name() == QLatin1String("propstat"))
            readPropstat(xml, found);
        else
            xml.skipCurrentElement();
    }
    return found;
}

} // namespace

bool Resource::isAddressBook() const {
    return resourceTypes.contains(kCardDav + QStringLiteral("|addressbook"));
}

bool Resource::isCollection() const {
    return resourceTypes.contains(kDav + QStringLiteral("|collection"));
}

QList<Resource> parseMultistatus(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    // Bytes that are not XML, or whose root is another element such as that of a web page, are
    // refused here.
    if (!xml.readNextStartElement() || xml.namespaceUri() != kDav ||
        xml.name() != QLatin1String("multistatus"))
        throw std::invalid_argument("the answer is not a WebDAV multistatus");
    QList<Resource> resources;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == kDav && xml.name() == QLatin1String("response"))
            resources.append(readResponse(xml));
        else
            xml.skipCurrentElement();
    }
    // Must follow the loop: an answer cut off midway ends it just as a complete one does, and
    // without this test the shorter list would pass for the whole one.
    if (xml.hasError())
        throw std::invalid_argument(QStringLiteral("the answer is not well-formed XML (%1)")
                                        .arg(xml.errorString())
                                        .toStdString());
    return resources;
}

} // namespace directory
