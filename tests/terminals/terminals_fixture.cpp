#include "terminals/terminals_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>

namespace terminals_test {

Undeletable::Undeletable(const QString& dir) : m_dir(dir) {
    const QByteArray native = QFile::encodeName(dir);
    if (::chmod(native.constData(), 0555) != 0) return;
    if (::geteuid() == 0) {
        // the owner of everything ignores modes; the immutable flag holds even for it
        m_immutable = QProcess::execute("chattr", {"+i", dir}) == 0;
        m_ok = m_immutable;
        return;
    }
    m_ok = true;
}

Undeletable::~Undeletable() {
    if (m_immutable) QProcess::execute("chattr", {"-i", m_dir});
    ::chmod(QFile::encodeName(m_dir).constData(), 0755);
}

}  // namespace terminals_test
