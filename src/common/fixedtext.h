#pragma once
// A text of exactly N characters: an assignment keeps the first N characters and pads with blanks.
#include <QString>

template <int N>
class FixedText {
public:
    FixedText() : m_text(N, QChar(0)) {}
    FixedText(const QString& s) { assign(s); }  // NOLINT: assignment from text is the point
    FixedText(const char* s) { assign(QString::fromUtf8(s)); }
    FixedText& operator=(const QString& s) {
        assign(s);
        return *this;
    }
    FixedText& operator=(const char* s) {
        assign(QString::fromUtf8(s));
        return *this;
    }
    static constexpr int size() { return N; }
    const QString& str() const { return m_text; }
    operator QString() const { return m_text; }  // NOLINT
    // The text without the blanks of the padding (right trim); what a box shows.
    QString trimmed() const {
        QString t = m_text;
        while (!t.isEmpty() && (t.back() == ' ' || t.back() == QChar(0))) t.chop(1);
        return t;
    }
    QString left(int n) const { return m_text.left(n); }
    bool operator==(const QString& s) const { return m_text == s; }
    bool operator!=(const QString& s) const { return m_text != s; }

private:
    void assign(const QString& s) { m_text = s.left(N).leftJustified(N, ' '); }
    QString m_text;
};
