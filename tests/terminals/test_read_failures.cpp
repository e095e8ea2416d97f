// A code whose `codean` row cannot be read is a failure of the acquisition, never an unknown
// article: the acquisition says why, and its window then writes nothing.
#include <gtest/gtest.h>

#include "terminals/c8000.h"
#include "terminals/meteorscans.h"
#include "terminals/scans.h"
#include "terminals/telxon.h"
#include "terminals/terminals_fixture.h"

using namespace terminals;

namespace {

using ReadFailures = terminals_test::TerminalsTest;

TEST_F(ReadFailures, ACodeThatCannotBeReadFailsTheAcquisition) {
    const QByteArray late = damagedEan();
    ASSERT_TRUE(db);
    const QByteArray sound = "8001234567890";  // on a page left whole: read before the failure
    const QDate day(2026, 3, 10);
    const QByteArray eacqTail(22, ' ');
    auto pdt = [](const QByteArray& code) { return QByteArray(17, 'x') + code + "1"; };
    const struct {
        const char* name;
        std::function<QString()> error;
    } rows[] = {
        {"Telxon",
         [&] {
             return telxon::acquire(*db, {sound + "0004", late + "0001"}, day).error;
         }},
        {"C8000 new order",
         [&] {
             return c8000::acquireNew(*db, {sound + ",4", late + ",1"}).error;
         }},
        {"C8000 addition",
         [&] {
             return c8000::acquireAdd(*db, {sound + ",4", late + ",1"}).error;
         }},
        {"PDT3100 new order",
         [&] {
             return scans::acquireNew(*db, pdt3100Layout(), {pdt(sound), pdt(late)}).error;
         }},
        {"Quelba addition",
         [&] {
             return scans::acquireAdd(*db, ScanModel::Quelba, {sound + " 2", late + " 1"}).error;
         }},
        {"EACQ",
         [&] {
             return meteor::acquireEacq(
                        *db, {sound + eacqTail + "00002", late + eacqTail + "00001"}, day)
                 .error;
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString error = r.error();
        EXPECT_TRUE(error.contains(db->file())) << error.toStdString();
        EXPECT_TRUE(error.contains("danneggiato")) << error.toStdString();
    }
}

}  // namespace
