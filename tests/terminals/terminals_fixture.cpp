/*
 * Two fixture helpers. damagedEan grows the codean table well past its first pages and then
 * corrupts the file on disk. Undeletable makes a folder's files undeletable for a scope and undoes
 * that in its destructor.
 */
#include "terminals/terminals_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>

#include "support/damage.h"

namespace terminals_test {

QByteArray TerminalsTest::damagedEan() {
    QByteArray last;
    {
        // All 1500 inserts share one transaction and commit together. They are the EANs
        // 8005550000000 to 8005550001499, and the last one is returned.
        platform::Transaction t(*db);
        for (int i = 0; i < 1500; ++i) {
            last = QByteArray::number(8005550000000LL + i);
            ean(QString::fromLatin1(last), 10);
        }
        EXPECT_TRUE(t.commit());
    }
    const QString file = db->file();
    // The connection is dropped before the file is damaged and opened again afterwards, so db
    // reads the damaged file.
    db.reset();
    testing_go::damageTable(file, "codean");
    QString err;
    db = platform::Database::open(file, platform::Database::Mode::OpenExisting, &err);
    EXPECT_TRUE(db) << err.toStdString();
    return last;
}

Undeletable::Undeletable(const QString& dir) : m_dir(dir) {
    const QByteArray native = QFile::encodeName(dir);
    // When chmod fails, m_ok stays false.
    if (::chmod(native.constData(), 0555) != 0) return;
    // For root, success rests only on chattr. Its result is remembered so the destructor clears
    // the flag before restoring mode 0755.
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
