#pragma once
// A PDF file read back word by word with `pdftotext -bbox`, as a reader of the paper would see it:
// what lies outside the printable area, what lies over something else, and which rows are there.
#include <gtest/gtest.h>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testing_go {

struct PdfWord {
    QString text;
    QRectF box;  // points from the top-left corner of the paper
};

struct PdfPage {
    QSizeF size;  // points
    QList<PdfWord> words;
    // The words grouped into lines (words whose boxes share their middle height), top to bottom,
    // each line's words left to right and joined by one blank.
    QStringList lines() const;
};

struct PdfRead {
    QList<PdfPage> pages;
    QString error;  // why the file could not be read; empty when it was
};

// Runs pdftotext -bbox on `path`.
PdfRead readPdfWords(const QString& path);

// Every word of `doc` that reaches outside the printable area (the paper less the printer's
// unprintable border), and every two words of a page whose boxes overlap, one description each.
QStringList wordsOutsideThePrintableArea(const PdfRead& doc);
QStringList overlappingWords(const PdfRead& doc);

// Success when `path` can be read, every word stays inside the printable area and no two words
// overlap.
testing::AssertionResult pdfWordsFitThePage(const QString& path);

// Success when every row of `rows` is printed in `path`: its words, blanks aside, stand whole and
// in order on one line of one page (a line may hold more words before and after them).
testing::AssertionResult pdfHasRows(const QString& path, const QStringList& rows);
// The same over a document already read.
testing::AssertionResult pdfHasRows(const PdfRead& doc, const QStringList& rows);

}  // namespace testing_go
