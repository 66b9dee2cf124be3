/*
 * Builds a form for a directory's address and login, filled from earlier values, and hands back
 * what was entered. The address controls the OK button, so the form can't be accepted with it
 * blank; whether the address is well formed is not checked here. The caller runs the dialog and,
 * once it is accepted, reads the fields through login().
 */
#include "ui/dialogs/DirectoryLoginDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

DirectoryLoginDialog::DirectoryLoginDialog(const core::DirectoryLogin& initial, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DirectoryLoginDialog"));
    setWindowTitle(QStringLiteral("Import from Directory"));
    m_url = new QLineEdit(initial.url, this);
    m_url->setObjectName(QStringLiteral("DirectoryUrl"));
    m_url->setPlaceholderText(
        QStringLiteral("ldaps://ldap.example.org/ou=People,dc=example,dc=org"));
    m_url->setMinimumWidth(420);
    m_user = new QLineEdit(initial.user, this);
    m_user->setObjectName(QStringLiteral("DirectoryUser"));
    m_user->setPlaceholderText(QStringLiteral("empty for an anonymous read"));
    m_password = new QLineEdit(initial.password, this);
    m_password->setObjectName(QStringLiteral("DirectoryPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_caFile = new QLineEdit(initial.caFile, this);
    m_caFile->setObjectName(QStringLiteral("DirectoryCaFile"));
    m_caFile->setPlaceholderText(QStringLiteral("optional: an internal authority's certificate"));
    m_remember = new QCheckBox(QStringLiteral("&Remember this directory"), this);
    m_remember->setObjectName(QStringLiteral("RememberDirectory"));
    m_remember->setChecked(initial.remember);
    m_remember->setToolTip(QStringLiteral("Keeps the address, the user name and the CA file for "
                                          "\"Refresh from Directory\"; the password is never "
                                          "kept."));

    auto* hint =
        new QLabel(QStringLiteral("An LDAP address (ldap:// or ldaps://, with the base DN) "
                                  "or a CardDAV address (https://)."),
                   this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Trimmed in the same way as in login(), so an address of spaces alone keeps OK disabled.
    auto enableOk = [this] { m_ok->setEnabled(!m_url->text().trimmed().isEmpty()); };
    connect(m_url, &QLineEdit::textChanged, this, enableOk);
    // The initial address was set before the signal was connected, so the button's first state has
    // to be worked out by hand.
    enableOk();

    auto* form = new QFormLayout;
    // Given as text, the label becomes the field's buddy, so its & shortcut moves the focus there.
    // Rows with an empty label just line up with the fields.
    form->addRow(QStringLiteral("&Address:"), m_url);
    form->addRow(QString(), hint);
    form->addRow(QStringLiteral("&User name:"), m_user);
    form->addRow(QStringLiteral("&Password:"), m_password);
    form->addRow(QStringLiteral("&CA certificate:"), m_caFile);
    form->addRow(QString(), m_remember);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The password is what is usually left to type once the rest is remembered.
    (initial.url.isEmpty() ? m_url : m_password)->setFocus();
}

core::DirectoryLogin DirectoryLoginDialog::login() const {
    // The password is returned exactly as typed because spaces may belong to it; the other texts
    // are trimmed. The values fill the struct by position, so their order must match its fields.
    return {m_url->text().trimmed(), m_user->text().trimmed(), m_password->text(),
            m_remember->isChecked(), m_caFile->text().trimmed()};
}

} // namespace ui
