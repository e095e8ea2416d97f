#pragma once
// The printer as the program's reports drive it: a current position, a font, a scale, text out,
// lines and boxes, new page and end of document. A document is recorded as pages of positioned
// items (what tests read) and rendered with QPainter when it ends: to the system's default printer,
// or to a PDF file when no printer is installed or a PDF folder is configured.
//
// Units: every position and size taken or returned is in the job's current scale (twips unless the
// report sets another), measured from the top-left corner of the page's printable area. The page is
// A4 with a fixed unprintable border, so layouts and recorded positions do not depend on the
// machine.
//
// Fitting the paper. A report lays out its pages as it likes; when the document ends, what does not
// fit the printable area is fitted, one rule for every report, and the recorded pages show the
// result as it is printed. A document that fits is left exactly as laid out.
// - Down: when a page's texts run past the printable bottom and the tallest such page fits when
//   drawn at three quarters of its size or more, every page is drawn at the size that fits it
//   (positions, fonts, lines and boxes scaled from the top-left corner), so that a report's "so
//   many lines a page" holds. A page that still runs past the bottom (a list longer than a page)
//   continues on new pages: the first line that reaches past the bottom starts the next page at
//   its top, with all that follows it; a line or box crossing the cut is cut there.
// - Across: a text that runs past the right printable edge, or into the next text, line or box
//   edge to its right on its line, is printed in a font just small enough for its room, on the
//   same baseline; it is never cut. Texts that start at the same place in the same font (a
//   column, the rows of a fixed-pitch report) take the size of the narrowest of them, so that
//   they stay aligned. A text that starts past the right edge has no room: the report must place
//   it.
#include <QColor>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <functional>
#include <optional>

class QFont;
class QPagedPaintDevice;

namespace platform {

// Twips (1/1440 inch) of the paper and of its unprintable border.
inline constexpr double kA4WidthTwips = 11906;
inline constexpr double kA4HeightTwips = 16838;
inline constexpr double kPrinterMarginTwips = 240;
// Printer dots per inch: the unit of the line width and of ScaleMode::Pixel.
inline constexpr double kPrinterDpi = 600;

// VB-style colour value B*65536 + G*256 + R (&HE9E9E9, 5, ...).
QColor vbColor(quint32 bgr);

// Font as the report set it: the name keeps the report's spelling ("courier new", "ARIAL").
struct PrintFont {
    QString name = "Arial";
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // The installed family that stands for `name`: "Courier New"/"Courier" -> Liberation Mono,
    // "Arial"/"Tahoma"/"MS Sans Serif" -> Liberation Sans, "Times New Roman" -> Liberation Serif,
    // any other name is left to fontconfig. Case does not matter.
    QString family() const;
    // The font at `size` points expressed in twips as pixels (1440 dpi), as measured and drawn.
    QFont qfont() const;
    bool operator==(const PrintFont&) const = default;
};

enum class PrintItemKind { Text, Line, Box, FilledBox };

struct PrintItem {
    PrintItemKind kind = PrintItemKind::Text;
    QPointF pos;       // text: top-left of the text; line/box: first corner (job units when drawn)
    QPointF end;       // text: the position right after the text; line/box: second corner
    QPointF posTwips;  // the same two points in twips from the printable area's top-left
    QPointF endTwips;
    QString text;             // Text: as printed; empty for a bare line end
    bool lineEnd = false;     // Text: the print ended the line
    PrintFont font;           // Text: font in effect
    QColor color;             // text colour or line/box colour
    int drawWidth = 1;        // Line/Box: pen width in printer dots
    QTransform twipsToUnits;  // the job's units when the item was recorded
};

struct PrintPage {
    QList<PrintItem> items;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    // The texts of the page in print order; a bare line end shows as an empty text.
    QStringList texts() const;
    QList<PrintItem> textItems() const;
    // Lines, boxes and filled boxes in drawing order.
    QList<PrintItem> shapes() const;
};

// Where an ended document went.
struct PrintOutcome {
    enum class Kind {
        Nothing,   // the document had no page: nothing was sent anywhere
        Captured,  // capture mode: recorded only
        Printer,   // sent to the printer named by `target`
        PdfFile,   // written to the PDF file `target`
        Failed,    // `error` says why; `target` is the printer or file that failed
    };
    Kind kind = Kind::Nothing;
    QString target;
    QString error;
    bool ok() const { return kind != Kind::Failed; }
};

struct PrintDocument {
    QString name;
    QList<PrintPage> pages;
    PrintOutcome outcome;

    int pageCount() const { return int(pages.size()); }
    const PrintPage& page(int index) const { return pages.at(index); }  // 0 = page 1
    // Every text of every page in order.
    QStringList texts() const;
};

// Units of the scale. Values are those of the VB ScaleMode property.
enum class ScaleMode {
    User = 0,
    Twip = 1,
    Point = 2,
    Pixel = 3,
    Character = 4,
    Inch = 5,
    Millimeter = 6,
    Centimeter = 7
};

// One printed document and the printer state while it is being built. The font and the
// orientation belong to the printer: a job starts with what the previous job left. The scale, the
// current position and the page number start afresh (twips, (0, 0), page 1) with every job.
// A job destroyed without endDoc() is abandoned, as killDoc().
class PrintJob {
public:
    // `documentName` names the PDF file ("<name>_<yyyyMMdd_hhmmss>.pdf") and the printer job.
    explicit PrintJob(const QString& documentName = QStringLiteral("Stampa"));
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // ---- font
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontUnderline(bool on);
    void setFont(const PrintFont& font);
    const PrintFont& font() const { return m_font; }
    QString fontName() const { return m_font.name; }
    double fontSize() const { return m_font.size; }
    bool fontBold() const { return m_font.bold; }
    bool fontItalic() const { return m_font.italic; }
    bool fontUnderline() const { return m_font.underline; }

    // ---- colours and line width
    void setForeColor(const QColor& c) { m_foreColor = c; }
    QColor foreColor() const { return m_foreColor; }
    void setDrawWidth(int dots) { m_drawWidth = dots < 1 ? 1 : dots; }
    int drawWidth() const { return m_drawWidth; }

    // ---- scale
    // Scale (x1, y1)-(x2, y2): the printable area runs from (x1, y1) at its top-left to (x2, y2).
    void setScale(double x1, double y1, double x2, double y2);
    void resetScale();  // Scale without arguments: back to twips
    void setScaleMode(ScaleMode mode);
    ScaleMode scaleMode() const { return m_mode; }
    void setScaleWidth(double w);
    void setScaleHeight(double h);
    void setScaleLeft(double x);
    void setScaleTop(double y);
    double scaleWidth() const;   // printable width in the current units
    double scaleHeight() const;  // printable height in the current units
    double scaleLeft() const { return m_left; }
    double scaleTop() const { return m_top; }
    // Paper size in twips whatever the scale (VB Printer.Width / Height).
    double width() const;
    double height() const;
    void setOrientation(QPageLayout::Orientation o);
    QPageLayout::Orientation orientation() const { return m_orientation; }

    // ---- position
    double currentX() const;
    double currentY() const;
    void setCurrentX(double x);
    void setCurrentY(double y);
    void moveTo(double x, double y) {
        setCurrentX(x);
        setCurrentY(y);
    }

    // ---- output
    // Print text;  : text at the current position, which then moves right by its width.
    void print(const QString& text);
    // Print text   : text at the current position, then the position goes to the left edge, one
    //                line (TextHeight of the current font) lower. printLine() alone is an empty
    //                line.
    void printLine(const QString& text = QString());
    // Line (x1, y1)-(x2, y2)[, color][, B | BF]; the current position becomes (x2, y2).
    // An invalid colour means the fore colour.
    void line(double x1, double y1, double x2, double y2, const QColor& color = QColor());
    void box(double x1, double y1, double x2, double y2, const QColor& color = QColor());
    void filledBox(double x1, double y1, double x2, double y2, const QColor& color = QColor());

    // Size of a text in the current font and units; TextHeight is one line's advance.
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QStringLiteral("X")) const;

    // ---- pages and document
    int page() const { return m_pageNumber; }  // 1 on the first page
    void newPage();
    // Ends the document and sends it out (see the class comment of the file). A document with
    // nothing printed produces no page and goes nowhere. The job can then start a new document.
    PrintOutcome endDoc();
    // Abandons the document: nothing is sent, nothing is recorded as finished.
    void killDoc();

    // This job's document only: a PDF file at `path` instead of the printer or the PDF folder.
    void setPdfFile(const QString& path) { m_pdfFile = path; }

    // The pages recorded so far (while printing) for this job's current document.
    const QList<PrintPage>& pages() const { return m_pages; }
    const QString& documentName() const { return m_name; }

    // ---- printer-wide settings
    // A folder where every print becomes a PDF file; empty = the setting printer/pdf_folder, and
    // when that is empty too, the printer. GESTIONE_ORDINI_PDF_DIR, when set, wins over both.
    static void setPdfFolder(const QString& folder);
    static QString pdfFolder();
    // Capture mode: endDoc records the document and sends nothing (Kind::Captured).
    static void setCapture(bool on);
    static bool capture();
    // The system's default printer: prints a document on it, no value when none is installed.
    // Printers need Qt Print Support, hence widgets, so the program registers it at start
    // (platform::useSystemPrinter in platform/ui); unregistered, the machine has no printer.
    using DefaultPrinter = std::function<std::optional<PrintOutcome>(const PrintDocument&)>;
    static void setDefaultPrinter(DefaultPrinter printer);
    // The documents ended since the last resetPrinter(), oldest first (outside capture mode only
    // the last one is kept), and the last of them (an empty document when none).
    static const QList<PrintDocument>& finished();
    static const PrintDocument& lastFinished();
    // The printer's font and orientation back to their defaults; forgets the finished documents.
    static void resetPrinter();

    // Draws recorded pages on a paged device (a QPrinter or QPdfWriter); false when the painter
    // cannot start on it.
    static bool render(const QList<PrintPage>& pages, QPagedPaintDevice& device);

private:
    double fx() const;  // twips per unit across
    double fy() const;  // twips per unit down
    double toTwipsX(double x) const { return (x - m_left) * fx(); }
    double toTwipsY(double y) const { return (y - m_top) * fy(); }
    double fromTwipsX(double t) const { return m_left + t / fx(); }
    double fromTwipsY(double t) const { return m_top + t / fy(); }
    double printableWidthTwips() const;
    double printableHeightTwips() const;
    QTransform twipsToUnits() const;
    PrintPage& currentPage();
    void addShape(PrintItemKind kind, double x1, double y1, double x2, double y2,
                  const QColor& color);
    void addText(const QString& text, bool lineEnd);
    void restart();
    PrintOutcome sendOut(const PrintDocument& doc) const;

    QString m_name;
    QString m_pdfFile;
    PrintFont m_font;
    QColor m_foreColor = Qt::black;
    int m_drawWidth = 1;
    ScaleMode m_mode = ScaleMode::Twip;
    double m_left = 0, m_top = 0;
    double m_userWidth = 0, m_userHeight = 0;  // ScaleMode::User extents
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    double m_xTwips = 0, m_yTwips = 0;
    int m_pageNumber = 1;
    QList<PrintPage> m_pages;  // pages are added when something is drawn on them
};

// Draws the bars of a barcode-font text (orders::ean13 / ean8): 'A'..'J' (set A), 'K'..'T'
// (set B) and 'a'..'j' (set C) are seven modules of a digit, ':' the start guard, '*' the centre
// guard, '+' the end guard; a leading plain digit is the EAN-13 number-system digit, printed as
// text before the bars, and draws the start guard. The modules share `width` from `x`; guard bars
// run `height` down from `y`, digit bars a little less. Each bar is a filled box in the fore
// colour. The current position is left as it was. False, with nothing drawn, for an empty text or
// any other character.
bool drawBarcode(PrintJob& job, const QString& text, double x, double y, double width,
                 double height);

}  // namespace platform
