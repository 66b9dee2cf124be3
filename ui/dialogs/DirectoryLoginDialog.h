#pragma once

#include "core/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {

// "Import from Directory...": the directory's address, the user name, the password (masked),
// an optional CA certificate file and "Remember this directory". OK is offered once an address
// is typed.
class DirectoryLoginDialog : public QDialog {
    Q_OBJECT
public:
    DirectoryLoginDialog(const core::DirectoryLogin& initial, QWidget* parent);

    core::DirectoryLogin login() const;

    QLineEdit* urlField() const { return m_url; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* caFileField() const { return m_caFile; }
    QCheckBox* rememberBox() const { return m_remember; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLineEdit* m_url;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_caFile;
    QCheckBox* m_remember;
    QPushButton* m_ok;
};

} // namespace ui
