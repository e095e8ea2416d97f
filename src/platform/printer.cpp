/*
 * Records what a report draws, texts, lines and boxes, as items on A4 pages, then fits them to the
 * paper and writes them out when the document ends. PrintJob keeps a current position in twips and
 * a scale that maps the report's units to twips; each item stores its twips and report-unit
 * coordinates and the transform between them, so fitting can move it in twips and remap the rest.
 * endDoc() runs fitToPaper(), which shrinks, splits and narrows the pages, hands the result to
 * sendOut() for capture, a PDF file or the default printer, and restarts the job. Font and
 * orientation carry from job to job through g_font and g_orientation; drawBarcode() builds a bar
 * code from the same drawing calls.
 */
#include "platform/printer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "platform/paths.h"
#include "platform/settings.h"

namespace platform {
namespace {

// The printer's own state, kept from one document to the next.
PrintFont g_font;
QPageLayout::Orientation g_orientation = QPageLayout::Portrait;
// Set by setPdfFolder(); sendOut() reads it after the environment variable and before the setting.
QString g_pdfFolder;
// While on, sendOut() makes no output and g_finished keeps every ended document.
bool g_capture = false;
QList<PrintDocument> g_finished;
// Tried only when no PDF folder is known; when it is unset or gives no outcome, the \stampe folder
// is used.
PrintJob::DefaultPrinter g_defaultPrinter;

constexpr double kTwipsPerDot = 1440.0 / kPrinterDpi;

QPageLayout pageLayout(QPageLayout::Orientation o) {
    // A point is 20 twips; the margins are passed in points.
    const double m = kPrinterMarginTwips / 20.0;  // points
    return QPageLayout(QPageSize(QPageSize::A4), o, QMarginsF(m, m, m, m), QPageLayout::Point);
}

QString safeFileStem(QString name) {
    // Characters a file name cannot hold and control characters become '_', then leading dots go:
    // "../x" becomes ".._x" and then "_x". A name of only blanks or dots gives "Stampa".
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (bad.contains(c) || c.unicode() < 32) c = '_';
    name = name.trimmed();
    while (name.startsWith('.')) name.remove(0, 1);  // no hidden files, no ".."
    return name.isEmpty() ? QStringLiteral("Stampa") : name;
}

// "<name>_<yyyyMMdd_hhmmss>.pdf" in `folder`, with "_2", "_3" ... when that file exists already.
QString uniquePdfPath(const QString& folder, const QString& docName) {
    const QString stem =
        safeFileStem(docName) + '_' + QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss");
    QString path = QDir(folder).filePath(stem + ".pdf");
    // Numbering starts at 2: the first clash gives "<stem>_2.pdf", the next "<stem>_3.pdf".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QString("%1_%2.pdf").arg(stem).arg(n));
    return path;
}

PrintOutcome failed(const QString& target, const QString& why) {
    return {PrintOutcome::Kind::Failed, target, why};
}

PrintOutcome writePdf(const PrintDocument& doc, const QString& path) {
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return failed(path, QString("Impossibile creare la cartella %1").arg(dir));
    {
        // At 1440 dots per inch render()'s scale is 1, so a twip is one device unit. The block
        // ends the writer's life before the file is checked below.
        QPdfWriter writer(path);
        writer.setResolution(1440);
        writer.setTitle(doc.name);
        writer.setCreator(QStringLiteral("Gestione Ordini"));
        if (!PrintJob::render(doc.pages, writer))
            return failed(path, QString("Impossibile scrivere il file %1").arg(path));
    }
    if (!QFileInfo::exists(path))
        return failed(path, QString("Impossibile scrivere il file %1").arg(path));
    return {PrintOutcome::Kind::PdfFile, path, {}};
}

void drawItem(QPainter& p, const PrintItem& it) {
    if (it.kind == PrintItemKind::Text) {
        if (it.text.isEmpty()) return;
        const QFont f = it.font.qfont();
        p.setFont(f);
        p.setPen(it.color);
        // Items are placed by their top, while drawText takes the baseline, so the ascent is
        // added.
        p.drawText(QPointF(it.posTwips.x(), it.posTwips.y() + QFontMetricsF(f).ascent()), it.text);
        return;
    }
    // drawWidth is in printer dots; times kTwipsPerDot it becomes a pen width in twips.
    QPen pen(it.color, it.drawWidth * kTwipsPerDot, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    p.setPen(pen);
    if (it.kind == PrintItemKind::Line) {
        p.drawLine(it.posTwips, it.endTwips);
        return;
    }
    p.setBrush(it.kind == PrintItemKind::FilledBox ? QBrush(it.color) : QBrush(Qt::NoBrush));
    // normalized() draws a box given from any corner to its opposite the same way.
    p.drawRect(QRectF(it.posTwips, it.endTwips).normalized());
    p.setBrush(Qt::NoBrush);
}

// ---------------------------------------------------------------- fitting the paper

constexpr double kFitSlack = 0.5;  // twips of rounding
// A document that would have to be drawn smaller than this to fit continues on new pages instead.
constexpr double kSmallestScale = 0.75;

QSizeF printableTwips(QPageLayout::Orientation o) {
    const bool portrait = o == QPageLayout::Portrait;
    return QSizeF((portrait ? kA4WidthTwips : kA4HeightTwips) - 2 * kPrinterMarginTwips,
                  (portrait ? kA4HeightTwips : kA4WidthTwips) - 2 * kPrinterMarginTwips);
}

// The measures of the fonts of one document, made once each.
class Measures {
public:
    // Fonts are found by a linear search with operator==; a new font's metrics are built once and
    // appended. setSizeOnBaseline holds one returned reference while asking for another.
    const QFontMetricsF& of(const PrintFont& font) {
        for (const auto& [f, m] : m_known)
            if (f == font) return m;
        m_known.emplace_back(font, QFontMetricsF(font.qfont()));
        return m_known.back().second;
    }

private:
    std::deque<std::pair<PrintFont, QFontMetricsF>> m_known;  // a deque keeps references valid
};

// The text less its trailing blanks: what puts ink on the paper.
QString inked(const QString& text) {
    // Only spaces count as trailing blanks; a text of spaces alone has no ink.
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return text.left(n);
}

bool isInkedText(const PrintItem& it) {
    return it.kind == PrintItemKind::Text && !inked(it.text).isEmpty();
}

void remap(PrintItem& it) {
    // After the twips coordinates move, the report-unit ones follow through the transform recorded
    // with the item.
    it.pos = it.twipsToUnits.map(it.posTwips);
    it.end = it.twipsToUnits.map(it.endTwips);
}

double textBottom(const PrintItem& it, Measures& m) {
    // The pixel size is in twips, so top plus the font's full height is the text's bottom in
    // twips.
    return it.posTwips.y() + m.of(it.font).height();
}

// How much the page must shrink for its texts to end above the printable bottom (1: not at all,
// nor when it would take less than kSmallestScale).
double shrinkToFit(const PrintPage& page, Measures& m) {
    // With a printable height of 15000, a lowest text bottom of 16000 gives f = 0.9375 and the
    // page may shrink; a bottom of 25000 gives 0.6, below kSmallestScale, so 1. A page without
    // inked text has bottom 0 and also gives 1.
    const double down = printableTwips(page.orientation).height();
    double bottom = 0;
    for (const PrintItem& it : page.items)
        if (isInkedText(it)) bottom = std::max(bottom, textBottom(it, m));
    const double f = down / bottom;
    return bottom > down + kFitSlack && f >= kSmallestScale ? f : 1;
}

void scalePage(PrintPage& page, double f) {
    for (PrintItem& it : page.items) {
        // Positions scale about the printable top-left corner.
        it.posTwips *= f;
        it.endTwips *= f;
        // never a font larger than its share: the pixel size is rounded down
        if (it.kind == PrintItemKind::Text) it.font.size = std::floor(it.font.size * f * 20) / 20;
        // Font sizes are floored to a twentieth of a point: 11 pt at f = 0.93 gives floor(204.6) /
        // 20 = 10.2.
        remap(it);
    }
}

// A line or box that crosses `bottom` ends there.
void cutAtBottom(PrintItem& it, double bottom) {
    QPointF& a = it.posTwips;
    QPointF& b = it.endTwips;
    if (a.y() <= bottom && b.y() <= bottom) return;
    // A sloped line has its lower end slid along the line to the bottom: (0,100)-(200,300) cut at
    // 200 gives t = 0.5 and end (100,200). A horizontal line or a box just has each y capped.
    if (it.kind == PrintItemKind::Line && a.y() != b.y()) {
        QPointF& low = a.y() > b.y() ? a : b;
        const QPointF& high = a.y() > b.y() ? b : a;
        const double t = (bottom - high.y()) / (low.y() - high.y());
        low = QPointF(high.x() + t * (low.x() - high.x()), bottom);
    } else {
        a.setY(std::min(a.y(), bottom));
        b.setY(std::min(b.y(), bottom));
    }
    remap(it);
}

// Moves what follows the first line reaching past the bottom of pages[index] to a new page after
// it, at its top; true when the page was split.
bool splitPage(QList<PrintPage>& pages, qsizetype index, Measures& m) {
    PrintPage& page = pages[index];
    const double down = printableTwips(page.orientation).height();
    // The cut is the top of the highest text whose bottom overruns the page.
    double cut = std::numeric_limits<double>::infinity();
    for (const PrintItem& it : page.items)
        if (isInkedText(it) && textBottom(it, m) > down + kFitSlack)
            cut = std::min(cut, it.posTwips.y());
    // A cut at the very top would move every item to a new page that overruns again, splitting
    // without end, so such a page stays whole.
    if (!std::isfinite(cut) || cut <= kFitSlack) return false;  // a text taller than the page
    PrintPage next;
    next.orientation = page.orientation;
    QList<PrintItem> kept;
    for (PrintItem& it : page.items) {
        // A shape goes with the page where its top lies; one starting above the cut stays and is
        // clipped at the printable bottom.
        const double top = it.kind == PrintItemKind::Text
                               ? it.posTwips.y()
                               : std::min(it.posTwips.y(), it.endTwips.y());
        if (top < cut) {
            if (it.kind != PrintItemKind::Text) cutAtBottom(it, down);
            kept << it;
            continue;
        }
        // Moved items rise by the cut, so the first overrunning text lands at the new page's top.
        it.posTwips.ry() -= cut;
        it.endTwips.ry() -= cut;
        remap(it);
        next.items << it;
    }
    page.items = kept;
    pages.insert(index + 1, next);
    return true;
}

// The texts of a page that run past the right edge or into what follows them on their line, with
// the width from their start that they may take.
QList<std::pair<qsizetype, double>> roomsAcross(const PrintPage& page, Measures& m) {
    const double across = printableTwips(page.orientation).width();
    struct Ink {
        qsizetype index;
        double left, right, top, bottom;  // the inked part
    };
    QList<Ink> texts;
    struct Edge {
        double x, top, bottom;
    };
    QList<Edge> edges;
    for (qsizetype i = 0; i < page.items.size(); ++i) {
        const PrintItem& it = page.items[i];
        if (it.kind == PrintItemKind::Text) {
            const QString ink = inked(it.text);
            if (ink.isEmpty()) continue;
            // The ink ends in a non-space, so skipping leading spaces stops inside it; the inked
            // left edge starts after them.
            qsizetype lead = 0;
            while (ink.at(lead) == QLatin1Char(' ')) ++lead;
            const QFontMetricsF& fm = m.of(it.font);
            const double x = it.posTwips.x();
            texts << Ink{i, x + fm.horizontalAdvance(ink.left(lead)), x + fm.horizontalAdvance(ink),
                         it.posTwips.y(), it.posTwips.y() + fm.height()};
            continue;
        }
        const double top = std::min(it.posTwips.y(), it.endTwips.y());
        const double bottom = std::max(it.posTwips.y(), it.endTwips.y());
        // A box gives its left and right sides as edges; a line gives one only when it runs
        // vertically, its ends less than a twip apart across.
        if (it.kind != PrintItemKind::Line || std::abs(it.posTwips.x() - it.endTwips.x()) < 1)
            edges << Edge{it.posTwips.x(), top, bottom};
        if (it.kind != PrintItemKind::Line) edges << Edge{it.endTwips.x(), top, bottom};
    }
    QList<std::pair<qsizetype, double>> rooms;  // measured before anything changes
    for (const Ink& t : texts) {
        const double start = page.items[t.index].posTwips.x();
        double limit = across;
        // Another text limits this one only when its ink starts further right and the two overlap
        // vertically by more than half the shorter height, so neighbouring lines do not limit each
        // other.
        for (const Ink& u : texts) {
            if (u.index == t.index || u.left <= t.left + kFitSlack || u.left >= limit) continue;
            const double shared = std::min(t.bottom, u.bottom) - std::max(t.top, u.top);
            if (shared > 0.5 * std::min(t.bottom - t.top, u.bottom - u.top)) limit = u.left;
        }
        // A vertical edge limits the text when it lies right of the ink's start and spans the
        // text's middle height.
        const double middle = (t.top + t.bottom) / 2;
        for (const Edge& e : edges)
            if (e.x > t.left + kFitSlack && e.x < limit && e.top <= middle && e.bottom >= middle)
                limit = e.x;
        // The room counts from the item's position, leading blanks included. Printable width 10000
        // and a text at 9000 inked to 10500 gives room 1000; a limit at or left of the start gives
        // no entry.
        if (t.right > limit + kFitSlack && limit > start)
            rooms << std::pair(t.index, limit - start);
    }
    return rooms;
}

// The largest size, in steps of the printer's twentieth of a point, at which `it` takes no more
// than `room`.
double sizeForRoom(const PrintItem& it, double room, Measures& m) {
    const QString ink = inked(it.text);
    PrintFont f = it.font;
    // The first guess scales by room over width, floored to a twentieth: 10 pt with ink 1200 wide
    // and room 1000 gives 8.3.
    double size = std::floor(f.size * room / m.of(f).horizontalAdvance(ink) * 20) / 20;
    // Widths do not scale exactly with size, so the size steps down by 0.05 until the text fits,
    // never below 0.05.
    for (; size > 0.05; size -= 0.05) {
        f.size = size;
        if (QFontMetricsF(f.qfont()).horizontalAdvance(ink) <= room + kFitSlack) break;
    }
    return std::max(size, 0.05);
}

void setSizeOnBaseline(PrintItem& it, double size, Measures& m) {
    const QFontMetricsF& before = m.of(it.font);
    it.font.size = size;
    const QFontMetricsF& after = m.of(it.font);
    // The top moves down by the drop in ascent, so the smaller text sits on the same baseline.
    it.posTwips.ry() += before.ascent() - after.ascent();
    // A text that does not end its line gets an end matching its new width; a line-ending text
    // keeps the end addText gave it.
    if (!it.lineEnd) it.endTwips.setX(it.posTwips.x() + after.horizontalAdvance(it.text));
    remap(it);
}

// Texts that start at one place across the page in one font: a column, fitted as one.
struct Column {
    // The start rounded to whole twips, so starts differing only by rounding share a column.
    qint64 x;
    PrintFont font;
    // The smallest size any text of the column needs.
    double size;
};

// The rule of the file's comment, applied to the pages of an ending document.
void fitToPaper(QList<PrintPage>& pages) {
    Measures m;
    // One factor, the smallest any page needs, scales every page, so all pages keep one scale.
    double f = 1;
    for (const PrintPage& page : pages) f = std::min(f, shrinkToFit(page, m));
    if (f < 1)
        for (PrintPage& page : pages) scalePage(page, f);
    // pages.size() is read each turn: a page inserted after i is checked in its turn and may split
    // again.
    for (qsizetype i = 0; i < pages.size(); ++i)
        splitPage(pages, i, m);  // what it moves is fitted as the next page
    QList<Column> columns;
    auto columnOf = [&](const PrintItem& it) {
        const qint64 x = qRound64(it.posTwips.x());
        return std::find_if(columns.begin(), columns.end(),
                            [&](const Column& c) { return c.x == x && c.font == it.font; });
    };
    // Each overrunning text's needed size is folded into its column, keeping the smallest.
    for (const PrintPage& page : pages)
        for (const auto& [index, room] : roomsAcross(page, m)) {
            const PrintItem& it = page.items[index];
            const double size = sizeForRoom(it, room, m);
            auto c = columnOf(it);
            if (c == columns.end())
                columns << Column{qRound64(it.posTwips.x()), it.font, size};
            else
                c->size = std::min(c->size, size);
        }
    if (columns.isEmpty()) return;
    // Every inked text of a fitted column takes that size, those that fitted included, so a column
    // keeps one size across all pages.
    for (PrintPage& page : pages)
        for (PrintItem& it : page.items) {
            if (!isInkedText(it)) continue;
            const auto c = columnOf(it);
            if (c != columns.end()) setSizeOnBaseline(it, c->size, m);
        }
}

}  // namespace

QColor vbColor(quint32 bgr) {
    // Red sits in the low byte and blue in the third: 0x0000FF gives red, 0xFF0000 blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// ---------------------------------------------------------------- fonts

QString PrintFont::family() const {
    // Common Windows names map, by lower-cased name, to metric-compatible Liberation families; any
    // other name passes through trimmed, in its own case.
    const QString n = name.trimmed().toLower();
    if (n == "courier new" || n == "courier") return QStringLiteral("Liberation Mono");
    if (n == "arial" || n == "tahoma" || n == "ms sans serif")
        return QStringLiteral("Liberation Sans");
    if (n == "times new roman") return QStringLiteral("Liberation Serif");
    return name.trimmed();
}

// The pixel size is the point size times 20, one pixel per twip: 10 pt gives 200; sizes under
// 0.025 pt still give 1.
QFont PrintFont::qfont() const {
    const QString fam = family();
    QFont f(fam);
    // The style hint lets the font system choose a like family when the named one is missing.
    if (fam == "Liberation Mono")
        f.setStyleHint(QFont::TypeWriter);
    else if (fam == "Liberation Serif")
        f.setStyleHint(QFont::Serif);
    else
        f.setStyleHint(QFont::SansSerif);
    // Points to twips; at 1440 dots per inch a twip is one pixel.
    f.setPixelSize(qMax(1, qRound(size * 20)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setKerning(false);  // widths as a Windows printer measures them
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// ---------------------------------------------------------------- recorded pages

QStringList PrintPage::texts() const {
    QStringList out;
    for (const PrintItem& it : items)
        if (it.kind == PrintItemKind::Text) out << it.text;
    return out;
}

QList<PrintItem> PrintPage::textItems() const {
    QList<PrintItem> out;
    for (const PrintItem& it : items)
        if (it.kind == PrintItemKind::Text) out << it;
    return out;
}

QList<PrintItem> PrintPage::shapes() const {
    QList<PrintItem> out;
    for (const PrintItem& it : items)
        if (it.kind != PrintItemKind::Text) out << it;
    return out;
}

QStringList PrintDocument::texts() const {
    QStringList out;
    for (const PrintPage& p : pages) out << p.texts();
    return out;
}

// ---------------------------------------------------------------- the job

PrintJob::PrintJob(const QString& documentName)
    : m_name(documentName), m_font(g_font), m_orientation(g_orientation) {}

// A job destroyed with pages recorded drops them; either way its font and orientation become the
// printer state the next job starts from.
PrintJob::~PrintJob() {
    if (!m_pages.isEmpty()) killDoc();
    g_font = m_font;
    g_orientation = m_orientation;
}

void PrintJob::setFontName(const QString& name) { m_font.name = name; }
void PrintJob::setFontSize(double points) {
    // A size of zero or less is ignored and the last size stays.
    if (points > 0) m_font.size = points;
}
void PrintJob::setFontBold(bool on) { m_font.bold = on; }
void PrintJob::setFontItalic(bool on) { m_font.italic = on; }
void PrintJob::setFontUnderline(bool on) { m_font.underline = on; }
void PrintJob::setFont(const PrintFont& font) { m_font = font; }

double PrintJob::width() const {
    // Width and height swap with the orientation; the A4 constants are the portrait sizes.
    return m_orientation == QPageLayout::Portrait ? kA4WidthTwips : kA4HeightTwips;
}
double PrintJob::height() const {
    return m_orientation == QPageLayout::Portrait ? kA4HeightTwips : kA4WidthTwips;
}
double PrintJob::printableWidthTwips() const { return width() - 2 * kPrinterMarginTwips; }
double PrintJob::printableHeightTwips() const { return height() - 2 * kPrinterMarginTwips; }

void PrintJob::setOrientation(QPageLayout::Orientation o) { m_orientation = o; }

double PrintJob::fx() const {
    switch (m_mode) {
        case ScaleMode::User:
            // The printable width spread over the user's units: 10000 twips over 100 units gives
            // 100 twips per unit.
            return printableWidthTwips() / m_userWidth;
        case ScaleMode::Twip:
            return 1;
        case ScaleMode::Point:
            return 20;
        case ScaleMode::Pixel:
            return kTwipsPerDot;
        case ScaleMode::Character:
            // A character unit is 120 twips across; fy() gives 240 down.
            return 120;
        case ScaleMode::Inch:
            return 1440;
        case ScaleMode::Millimeter:
            return 1440 / 25.4;
        case ScaleMode::Centimeter:
            return 1440 / 2.54;
    }
    return 1;
}

double PrintJob::fy() const {
    switch (m_mode) {
        case ScaleMode::User:
            return printableHeightTwips() / m_userHeight;
        case ScaleMode::Character:
            return 240;
        default:
            return fx();
    }
}

double PrintJob::scaleWidth() const {
    // In User mode the stored extent; otherwise the printable width in current units: Inch mode
    // with 10080 printable twips gives 7.
    return m_mode == ScaleMode::User ? m_userWidth : printableWidthTwips() / fx();
}
double PrintJob::scaleHeight() const {
    return m_mode == ScaleMode::User ? m_userHeight : printableHeightTwips() / fy();
}

void PrintJob::setScale(double x1, double y1, double x2, double y2) {
    if (x1 == x2 || y1 == y2) return;  // a scale without extent maps nothing
    m_mode = ScaleMode::User;
    m_left = x1;
    m_top = y1;
    // A negative extent is kept: x2 < x1 makes fx negative and flips the axis.
    m_userWidth = x2 - x1;
    m_userHeight = y2 - y1;
}

void PrintJob::resetScale() { setScaleMode(ScaleMode::Twip); }

void PrintJob::setScaleMode(ScaleMode mode) {
    if (mode == ScaleMode::User) {
        // the current mapping stays, now as a user scale
        m_userWidth = scaleWidth();
        m_userHeight = scaleHeight();
        m_mode = mode;
        return;
    }
    // Every mode but User drops the user origin.
    m_mode = mode;
    m_left = m_top = 0;
}

void PrintJob::setScaleWidth(double w) {
    // Switching to User first keeps the other extent as mapped so far; a zero width is ignored.
    if (w == 0) return;
    setScaleMode(ScaleMode::User);
    m_userWidth = w;
}
void PrintJob::setScaleHeight(double h) {
    if (h == 0) return;
    setScaleMode(ScaleMode::User);
    m_userHeight = h;
}
void PrintJob::setScaleLeft(double x) {
    setScaleMode(ScaleMode::User);
    m_left = x;
}
void PrintJob::setScaleTop(double y) {
    setScaleMode(ScaleMode::User);
    m_top = y;
}

// The position is kept in twips; reading and writing it go through the current scale, so changing
// the scale moves no recorded item.
double PrintJob::currentX() const { return fromTwipsX(m_xTwips); }
double PrintJob::currentY() const { return fromTwipsY(m_yTwips); }
void PrintJob::setCurrentX(double x) { m_xTwips = toTwipsX(x); }
void PrintJob::setCurrentY(double y) { m_yTwips = toTwipsY(y); }

double PrintJob::textWidth(const QString& text) const {
    // The advance in twips divided by twips per unit.
    return QFontMetricsF(m_font.qfont()).horizontalAdvance(text) / fx();
}

double PrintJob::textHeight(const QString& text) const {
    // A trailing break does not open another line: "a\nb" is 2 lines, "a\n" is 1, "" is 1.
    const int lines = qMax(1, int(text.count('\n')) + (text.endsWith('\n') ? 0 : 1));
    return lines * QFontMetricsF(m_font.qfont()).lineSpacing() / fy();
}

PrintPage& PrintJob::currentPage() {
    // Pages up to m_pageNumber, counted from 1, are made on demand, each blank and in the
    // orientation current at that moment.
    while (m_pages.size() < m_pageNumber) {
        PrintPage p;
        p.orientation = m_orientation;
        m_pages.append(p);
    }
    return m_pages[m_pageNumber - 1];
}

void PrintJob::addText(const QString& text, bool lineEnd) {
    PrintItem it;
    it.kind = PrintItemKind::Text;
    it.pos = QPointF(currentX(), currentY());
    it.posTwips = QPointF(m_xTwips, m_yTwips);
    it.text = text;
    it.lineEnd = lineEnd;
    it.font = m_font;
    it.color = m_foreColor;
    const QFontMetricsF fm(m_font.qfont());
    // printLine moves to the left edge of the next line by the font's line spacing; print advances
    // by the text's width on the same line.
    if (lineEnd) {
        m_xTwips = 0;
        m_yTwips += fm.lineSpacing();
    } else {
        m_xTwips += fm.horizontalAdvance(text);
    }
    it.endTwips = QPointF(m_xTwips, m_yTwips);
    it.end = QPointF(currentX(), currentY());
    it.twipsToUnits = twipsToUnits();
    currentPage().items.append(it);
}

void PrintJob::print(const QString& text) { addText(text, false); }
void PrintJob::printLine(const QString& text) { addText(text, true); }

void PrintJob::addShape(PrintItemKind kind, double x1, double y1, double x2, double y2,
                        const QColor& color) {
    PrintItem it;
    it.kind = kind;
    it.pos = QPointF(x1, y1);
    it.end = QPointF(x2, y2);
    it.posTwips = QPointF(toTwipsX(x1), toTwipsY(y1));
    it.endTwips = QPointF(toTwipsX(x2), toTwipsY(y2));
    // An invalid color means the current foreground color.
    it.color = color.isValid() ? color : m_foreColor;
    it.drawWidth = m_drawWidth;
    it.twipsToUnits = twipsToUnits();
    currentPage().items.append(it);
    // The current position moves to the shape's second corner.
    m_xTwips = it.endTwips.x();
    m_yTwips = it.endTwips.y();
}

void PrintJob::line(double x1, double y1, double x2, double y2, const QColor& color) {
    addShape(PrintItemKind::Line, x1, y1, x2, y2, color);
}
void PrintJob::box(double x1, double y1, double x2, double y2, const QColor& color) {
    addShape(PrintItemKind::Box, x1, y1, x2, y2, color);
}
void PrintJob::filledBox(double x1, double y1, double x2, double y2, const QColor& color) {
    addShape(PrintItemKind::FilledBox, x1, y1, x2, y2, color);
}

void PrintJob::newPage() {
    currentPage();  // a page asked to be left behind exists, even blank
    ++m_pageNumber;
    m_xTwips = m_yTwips = 0;
}

// Pages, position and scale reset, while the job's font and orientation stay and become the
// printer state at once.
void PrintJob::restart() {
    m_pages.clear();
    m_pageNumber = 1;
    m_xTwips = m_yTwips = 0;
    m_mode = ScaleMode::Twip;
    m_left = m_top = 0;
    g_font = m_font;
    g_orientation = m_orientation;
}

PrintOutcome PrintJob::sendOut(const PrintDocument& doc) const {
    // Output order: nothing for an empty document, then capture, the job's own PDF file, a folder
    // from the environment variable, setPdfFolder() or the settings; without a folder the default
    // printer, and when it gives nothing, the \stampe folder under the root.
    if (doc.pages.isEmpty()) return {};
    if (g_capture) return {PrintOutcome::Kind::Captured, {}, {}};
    if (!m_pdfFile.isEmpty()) return writePdf(doc, m_pdfFile);
    QString folder = qEnvironmentVariable("GESTIONE_ORDINI_PDF_DIR");
    if (folder.isEmpty()) folder = g_pdfFolder;
    if (folder.isEmpty()) {
        folder = Settings::location(Key::PrinterPdfFolder);  // the installation's choice
    }
    if (folder.isEmpty()) {
        if (g_defaultPrinter)
            if (std::optional<PrintOutcome> printed = g_defaultPrinter(doc)) return *printed;
        folder = paths::native(QStringLiteral("\\stampe"));
    }
    return writePdf(doc, uniquePdfPath(folder, doc.name));
}

QTransform PrintJob::twipsToUnits() const {
    // Twips are divided by fx and fy, then offset by the scale's left and top, giving report
    // units.
    return QTransform(1 / fx(), 0, 0, 1 / fy(), m_left, m_top);
}

PrintOutcome PrintJob::endDoc() {
    PrintDocument doc;
    doc.name = m_name;
    doc.pages = m_pages;
    // Fitting changes only the document's copy of the pages.
    fitToPaper(doc.pages);
    doc.outcome = sendOut(doc);
    // Outside capture mode only the last document is kept, so a long session does not pile them up.
    if (!g_capture) g_finished.clear();
    // Appended before restart(), so lastFinished() shows the document just ended, whatever its
    // outcome.
    g_finished.append(doc);
    restart();
    return doc.outcome;
}

void PrintJob::killDoc() { restart(); }

bool PrintJob::render(const QList<PrintPage>& pages, QPagedPaintDevice& device) {
    // An empty page list draws nothing and counts as success.
    if (pages.isEmpty()) return true;
    if (!device.setPageLayout(pageLayout(pages.first().orientation))) {
        // a printer whose unprintable border is wider than ours keeps its own margins
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageOrientation(pages.first().orientation);
    }
    QPainter p;
    if (!p.begin(&device)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // Each later page may switch orientation before newPage() opens it.
            device.setPageOrientation(pages[i].orientation);
            if (!device.newPage()) {
                p.end();
                return false;
            }
        }
        p.save();
        // Items are in twips; dpi / 1440 turns them into device units: at 600 dpi a twip is about
        // 0.4167 units.
        p.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
        // what runs past the printable area is cut there, as a printer does (16000-twip rules)
        const bool portrait = pages[i].orientation == QPageLayout::Portrait;
        const double w = (portrait ? kA4WidthTwips : kA4HeightTwips) - 2 * kPrinterMarginTwips;
        const double h = (portrait ? kA4HeightTwips : kA4WidthTwips) - 2 * kPrinterMarginTwips;
        p.setClipRect(QRectF(0, 0, w, h));
        for (const PrintItem& it : pages[i].items) drawItem(p, it);
        p.restore();
    }
    return p.end();
}

// ---------------------------------------------------------------- printer-wide settings

void PrintJob::setPdfFolder(const QString& folder) { g_pdfFolder = folder; }
QString PrintJob::pdfFolder() { return g_pdfFolder; }
void PrintJob::setCapture(bool on) { g_capture = on; }
bool PrintJob::capture() { return g_capture; }
void PrintJob::setDefaultPrinter(DefaultPrinter printer) { g_defaultPrinter = std::move(printer); }
const QList<PrintDocument>& PrintJob::finished() { return g_finished; }

const PrintDocument& PrintJob::lastFinished() {
    // A static empty document answers when nothing has finished, so the returned reference stays
    // valid.
    static const PrintDocument none;
    return g_finished.isEmpty() ? none : g_finished.last();
}

// Font, orientation and finished documents reset; the PDF folder, capture mode and default printer
// stay.
void PrintJob::resetPrinter() {
    g_font = PrintFont();
    g_orientation = QPageLayout::Portrait;
    g_finished.clear();
}

// ---------------------------------------------------------------- barcodes

namespace {
// The seven modules of each digit in number set A; set C is its complement and set B set C read
// backwards (the EAN/UPC number sets).
const char* const kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};

QString modulesOf(QChar c) {
    const ushort u = c.unicode();
    auto complement = [](QString s) {
        for (QChar& m : s) m = m == '1' ? '0' : '1';
        return s;
    };
    // Letters A to J pick a digit from set A, a to j from set C, K to T from set B; ':' and '+'
    // give the three-module guard and '*' the five-module one. Any other character gives the empty
    // text.
    if (u >= 'A' && u <= 'J') return QString::fromLatin1(kSetA[u - 'A']);
    if (u >= 'a' && u <= 'j') return complement(QString::fromLatin1(kSetA[u - 'a']));
    if (u >= 'K' && u <= 'T') {
        QString s = complement(QString::fromLatin1(kSetA[u - 'K']));
        std::reverse(s.begin(), s.end());
        return s;
    }
    if (u == ':' || u == '+') return QStringLiteral("101");
    if (u == '*') return QStringLiteral("01010");
    return {};
}
}  // namespace

bool drawBarcode(PrintJob& job, const QString& text, double x, double y, double width,
                 double height) {
    if (text.isEmpty()) return false;
    QString lead;
    QString modules;
    QList<bool> guard;  // per module: part of a guard
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QString m;
        bool isGuard = false;
        // Only a leading ASCII digit is the number-system digit: it is printed as text and draws
        // the start guard.
        if (i == 0 && c.isDigit() && c.unicode() < 128) {
            lead = c;
            m = QStringLiteral("101");
            isGuard = true;
        } else {
            m = modulesOf(c);
            isGuard = c == ':' || c == '*' || c == '+';
        }
        // An unknown character ends the call before anything is drawn.
        if (m.isEmpty()) return false;
        modules += m;
        for (qsizetype k = 0; k < m.size(); ++k) guard << isGuard;
    }
    const double savedX = job.currentX(), savedY = job.currentY();
    // The number-system digit stands in a space of seven modules left of the start guard.
    const double places = double(modules.size()) + (lead.isEmpty() ? 0 : 7);
    // Each module gets one place and the lead digit seven: 95 modules with a lead digit share the
    // width over 102 places.
    const double step = width / places;
    double left = x;
    if (!lead.isEmpty()) {
        job.moveTo(x, y + height - job.textHeight(lead));
        job.print(lead);
        left += 7 * step;
    }
    // Bars are drawn with the thinnest pen and narrowed by it, so that what is painted is as wide
    // as its modules whatever line width the report set.
    const int savedWidth = job.drawWidth();
    job.setDrawWidth(1);
    // One printer dot in report units across; each bar is narrowed by half of it on both sides, so
    // the one-dot outline of the filled box stays within the bar's modules.
    const double pen =
        (1440.0 / kPrinterDpi) * job.scaleWidth() / (job.width() - 2 * kPrinterMarginTwips);
    // Digit bars stop at 85% of the height; guard bars run its full height.
    const double digitHeight = height * 0.85;
    for (qsizetype i = 0; i < modules.size();) {
        if (modules.at(i) != '1') {
            ++i;
            continue;
        }
        // A run ends where the ones stop or the guard flag changes, so a guard bar touching a
        // digit bar is drawn as its own box with its own height.
        qsizetype j = i;
        while (j < modules.size() && modules.at(j) == '1' && guard.at(j) == guard.at(i)) ++j;
        job.filledBox(left + double(i) * step + pen / 2, y, left + double(j) * step - pen / 2,
                      y + (guard.at(i) ? height : digitHeight));
        i = j;
    }
    // Draw width and current position are restored, since the printed digit and the boxes moved
    // the position.
    job.setDrawWidth(savedWidth);
    job.moveTo(savedX, savedY);
    return true;
}

}  // namespace platform
