#include "common/ui/widgets.h"

#include <QLineEdit>
#include <QValidator>

namespace widgets {
namespace {

// A validator judges only what is typed: the text set by the program passes it by.
class TypedLength : public QValidator {
public:
    TypedLength(int length, QObject* parent) : QValidator(parent), m_length(length) {}
    State validate(QString& input, int&) const override {
        return input.size() <= m_length ? Acceptable : Invalid;
    }

private:
    int m_length;
};

}  // namespace

void limitTyping(QLineEdit* box, int length) { box->setValidator(new TypedLength(length, box)); }

}  // namespace widgets
