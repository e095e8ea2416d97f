#pragma once
// Two promotions of six lines each over a small article master, and orders in two years: the
// database the promotion tests start from.
#include <QVariant>
#include <optional>

#include "common/clock.h"
#include "common/context.h"
#include "platform/database.h"
#include "promotions/promotionrecords.h"
#include "support/articles_data.h"
#include "support/fixture.h"

namespace promotions_test {

// The promotion with dates (number 7) and the one whose header has none (number 8).
inline const promotions::PromotionKey kDated{2026, 7};
inline const promotions::PromotionKey kUndated{2026, 8};

class PromotionsTest : public testing_go::RootTest {
protected:
    void SetUp() override;

    // Line `bns` of a promotion as stored.
    promotions::Line line(const promotions::PromotionKey& key, int bns) const;
    // `sel` of line `bns` (nullopt when empty).
    std::optional<double> sel(const promotions::PromotionKey& key, int bns) const;
    void setSel(const promotions::PromotionKey& key, int bns, std::optional<double> v) const;
    int count(const QString& sql, const QVariantList& params = {}) const;

    std::optional<platform::Database> db;
};

}  // namespace promotions_test
