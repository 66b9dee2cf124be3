#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// People to load into the test directories, written as LDIF for slapd and as vCards for
// Radicale so that both give the list the same rows.
namespace tests {

struct DirectoryPerson {
    QString uid;
    QString lastName;
    QString firstName;
    QString street;
    QString city;
    QString postalCode;
    QString homeNumber;
    QString workNumber;
    QString cellNumber;
    QString email;

    // The row the list should get: the eight texts in the grid's column order.
    std::array<QString, 8> row() const;
};

// Twelve people whose names need more than ASCII, in no particular order.
QList<DirectoryPerson> twelvePeople();
// `count` plain people, "Person 00001" and so on.
QList<DirectoryPerson> numberedPeople(int count);

// The people as LDIF entries of inetOrgPerson below `base`.
QByteArray ldifOf(const QList<DirectoryPerson>& people, const QString& base);
// The people as one vCard 3.0 each.
QByteArray vCardOf(const DirectoryPerson& person);
// All of them in one text, as a whole address book.
QByteArray vCardsOf(const QList<DirectoryPerson>& people);

} // namespace tests
