#include "common/ui/msgbox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "common/db.h"
#include "platform/database.h"

namespace msg {
namespace {
Answerer g_answerer;
InputAnswerer g_input;
QStringList g_notices;  // database notices waiting for the end of the action

void showNotices() {
    for (const QString& text : std::exchange(g_notices, {})) show(text, Icon::Critical);
}

QMessageBox::Icon qtIcon(Icon i) {
    switch (i) {
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QList<QPair<QMessageBox::StandardButton, Answer>> buttonsOf(Buttons b) {
    using SB = QMessageBox;
    switch (b) {
        case Buttons::Ok:
            return {{SB::Ok, Answer::Ok}};
        case Buttons::OkCancel:
            return {{SB::Ok, Answer::Ok}, {SB::Cancel, Answer::Cancel}};
        case Buttons::YesNo:
            return {{SB::Yes, Answer::Yes}, {SB::No, Answer::No}};
        case Buttons::YesNoCancel:
            return {{SB::Yes, Answer::Yes}, {SB::No, Answer::No}, {SB::Cancel, Answer::Cancel}};
        case Buttons::RetryCancel:
            return {{SB::Retry, Answer::Retry}, {SB::Cancel, Answer::Cancel}};
        case Buttons::AbortRetryIgnore:
            return {{SB::Abort, Answer::Abort},
                    {SB::Retry, Answer::Retry},
                    {SB::Ignore, Answer::Ignore}};
    }
    return {{SB::Ok, Answer::Ok}};
}
}  // namespace

QString applicationTitle() {
    // not the display name: Qt would append that to every window's caption
    return QStringLiteral("Gestione Ordini");
}

std::unique_ptr<QMessageBox> makeBox(const Request& r) {
    // over the window that raised it, so Qt centres it there
    auto mb = std::make_unique<QMessageBox>(
        qtIcon(r.icon), r.title.isEmpty() ? applicationTitle() : r.title, r.text,
        QMessageBox::NoButton, QApplication::activeWindow());
    const auto buttons = buttonsOf(r.buttons);
    for (const auto& b : buttons) mb->addButton(b.first);
    const int def = qBound(1, r.defaultButton, int(buttons.size())) - 1;
    mb->setDefaultButton(buttons.at(def).first);
    return mb;
}

Answer box(const Request& r) {
    // a window that reports the failure itself has said what the notice would
    g_notices.removeIf([&](const QString& notice) { return r.text.contains(notice); });
    if (g_answerer) return g_answerer(r);
    const auto buttons = buttonsOf(r.buttons);
    const std::unique_ptr<QMessageBox> mb = makeBox(r);
    const auto clicked = static_cast<QMessageBox::StandardButton>(mb->exec());
    for (const auto& b : buttons)
        if (b.first == clicked) return b.second;
    // closed with Esc or the title bar: the cancelling answer of the set
    for (const auto& b : buttons)
        if (b.second == Answer::Cancel || b.second == Answer::No) return b.second;
    return buttons.first().second;
}

void show(const QString& text, Icon icon, const QString& title) {
    box({text, title, icon, Buttons::Ok, 1});
}

bool askYesNo(const QString& text, const QString& title, Icon icon, int defaultButton) {
    return box({text, title, icon, Buttons::YesNo, defaultButton}) == Answer::Yes;
}

bool input(const QString& prompt, const QString& title, QString* value) {
    if (g_input) return g_input(prompt, value);
    bool ok = false;
    const QString v = QInputDialog::getText(QApplication::activeWindow(),
                                            title.isEmpty() ? applicationTitle() : title, prompt,
                                            QLineEdit::Normal, value ? *value : QString(), &ok);
    if (ok && value) *value = v;
    return ok;
}

void tellDatabaseTrouble() {
    db::setOpenFailureTeller([](const QString& text) { show(text, Icon::Critical); });
    platform::Database::setTroubleListener([](const QString& notice) {
        if (g_notices.contains(notice)) return;
        if (g_notices.isEmpty()) QTimer::singleShot(0, qApp, &showNotices);
        g_notices << notice;
    });
}

void setAnswerer(Answerer a) { g_answerer = std::move(a); }

void setInputAnswerer(InputAnswerer a) { g_input = std::move(a); }

}  // namespace msg
