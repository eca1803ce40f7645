/*
 * Stores one label line's 27 text cells in a single compact byte block, and reads or edits one
 * cell without unpacking the others. The constructor and setCell create blocks through build(),
 * which writes the format byte, the optional UTF-16 mask, the cumulative end offsets and then the
 * texts back to back. Layout parses a block's header so each reader can find a cell between two
 * offsets. A line whose cells are all empty holds a null block, which every reader treats as empty
 * cells.
 */
#include "labels/LabelLine.h"

#include "platform/machine/VclText.h"

#include <algorithm>
#include <cstring>

namespace
{

// A line's block: a format byte (bits 0-1: log2 of the offset width, bit 2:
// a mask follows), the 4-byte mask of the cells held as UTF-16 (the others
// are Latin-1, which most texts fit), the 27 end offsets of the cells in the
// text in bytes, then the texts. Offsets are as wide as the text needs, one
// byte for most lines.
constexpr int kCells = LabelLine::ColumnCount;
// Bit 2 of the format byte is set only when some cell is UTF-16, so all-Latin-1 lines save the
// four mask bytes.
constexpr char kHasMask = 0x04;

int widthCode(quint64 textBytes)
{
    // Picks the smallest offset width that holds the total text size: 200 bytes give code 0 and
    // one-byte offsets, 300 bytes give code 1 and two-byte offsets.
    return textBytes <= 0xFF ? 0 : textBytes <= 0xFFFF ? 1 : textBytes <= 0xFFFFFFFF ? 2 : 3;
}

quint64 readOffset(const char *p, int code)
{
    switch (code) {
    case 0:
        // Offsets are copied in machine byte order, matching writeOffset; memcpy avoids unaligned
        // reads.
        return uchar(*p);
    case 1: {
        quint16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 2: {
        quint32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default: {
        quint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    }
}

void writeOffset(char *p, int code, quint64 value)
{
    switch (code) {
    case 0:
        *p = char(uchar(value));
        break;
    case 1: {
        const quint16 v = quint16(value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case 2: {
        const quint32 v = quint32(value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    default:
        std::memcpy(p, &value, sizeof value);
    }
}

struct Layout {
    explicit Layout(const QByteArray &block) : base(block.constData())
    {
        code = base[0] & 3;
        offsets = base + 1;
        if (base[0] & kHasMask) {
            std::memcpy(&wide, offsets, sizeof wide);
            offsets += sizeof wide;
        }
        // Each of the 27 offsets takes 1 << code bytes, so the texts start 27, 54, 108 or 216
        // bytes after the offsets.
        text = offsets + (kCells << code);
    }
    qsizetype end(int column) const
    {
        return qsizetype(readOffset(offsets + (column << code), code));
    }
    // A cell starts where the previous one ends; the first cell starts at 0.
    qsizetype start(int column) const { return column == 0 ? 0 : end(column - 1); }
    bool isWide(int column) const { return wide >> column & 1; }

    const char *base;
    const char *offsets;
    const char *text;
    quint32 wide = 0;
    int code;
};

// One cell's text for a new block.
struct Piece {
    const void *source = nullptr;
    qsizetype chars = 0;
    bool wide = false;

    qsizetype bytes() const { return wide ? chars * 2 : chars; }
};

Piece pieceOf(const QString &text)
{
    char16_t any = 0;
    // OR-ing every UTF-16 unit shows in one pass whether any exceeds 0xFF, since only such a unit
    // sets a bit above the low byte.
    for (const QChar ch : text)
        any |= ch.unicode();
    Piece p;
    p.source = text.constData();
    p.chars = text.size();
    p.wide = any > 0xFF;
    return p;
}

void writePiece(char *to, const Piece &p)
{
    if (p.chars == 0)
        return;
    if (p.wide) {
        // UTF-16 cells are copied as stored. Latin-1 cells keep the low byte of each unit, which
        // is the whole character because none exceeds 0xFF.
        std::memcpy(to, p.source, size_t(p.bytes()));
    } else {
        const QChar *from = static_cast<const QChar *>(p.source);
        for (qsizetype i = 0; i < p.chars; ++i)
            to[i] = char(from[i].unicode());
    }
}

template <typename T>
void shiftOffsets(char *offsets, int column, qsizetype delta)
{
    for (int i = column; i < kCells; ++i) {
        T value;
        std::memcpy(&value, offsets + i * sizeof(T), sizeof value);
        // Going through qint64 lets a negative delta shrink the offsets; the result is cut back to
        // the offset's width.
        value = T(qint64(value) + delta);
        std::memcpy(offsets + i * sizeof(T), &value, sizeof value);
    }
}

// Moves the ends of the cells from `column` on by `delta` bytes.
void shiftOffsets(char *offsets, int code, int column, qsizetype delta)
{
    switch (code) {
    case 0:
        shiftOffsets<quint8>(offsets, column, delta);
        break;
    case 1:
        shiftOffsets<quint16>(offsets, column, delta);
        break;
    case 2:
        shiftOffsets<quint32>(offsets, column, delta);
        break;
    default:
        shiftOffsets<quint64>(offsets, column, delta);
    }
}

quint32 wideMask(const Piece *pieces)
{
    quint32 mask = 0;
    for (int i = 0; i < kCells; ++i) {
        // An empty UTF-16 cell gets no bit, so it reads back as an empty Latin-1 cell.
        if (pieces[i].wide && pieces[i].chars > 0)
            mask |= 1u << i;
    }
    return mask;
}

qsizetype headerSize(int code, quint32 wide)
{
    // For example, code 0 with no UTF-16 cell gives 1 + 27 = 28 bytes, and with one gives 1 + 4 +
    // 27 = 32.
    return 1 + (wide ? qsizetype(sizeof wide) : 0) + (kCells << code);
}

// Writes a block's format and mask; returns where its offsets go.
char *writeHeader(char *p, int code, quint32 wide)
{
    p[0] = char(code | (wide ? kHasMask : 0));
    if (!wide)
        return p + 1;
    std::memcpy(p + 1, &wide, sizeof wide);
    return p + 1 + sizeof wide;
}

// A block of exactly the size it needs; null when every cell is empty.
QByteArray build(const Piece *pieces)
{
    quint64 textBytes = 0;
    for (int i = 0; i < kCells; ++i)
        textBytes += quint64(pieces[i].bytes());
    // When all cells are empty, the null block stands for the empty line.
    if (textBytes == 0)
        return QByteArray();
    const quint32 wide = wideMask(pieces);
    const int code = widthCode(textBytes);
    const qsizetype header = headerSize(code, wide);
    QByteArray block(header + qsizetype(textBytes), Qt::Uninitialized);
    char *offsets = writeHeader(block.data(), code, wide);
    char *text = block.data() + header;
    quint64 at = 0;
    // Each end offset is the running total. Cells "A" and "BC" followed by empty cells give
    // offsets 1, 3, 3, and so on, in a 31-byte block.
    for (int i = 0; i < kCells; ++i) {
        writePiece(text + at, pieces[i]);
        at += quint64(pieces[i].bytes());
        writeOffset(offsets + (i << code), code, at);
    }
    return block;
}

QString textOf(const Layout &layout, int column)
{
    const qsizetype start = layout.start(column);
    const qsizetype bytes = layout.end(column) - start;
    if (bytes == 0)
        return QString();
    if (!layout.isWide(column))
        return QString::fromLatin1(layout.text + start, bytes);
    // UTF-16 cells hold two bytes per character, so the string's length is half the byte count.
    QString text(bytes / 2, Qt::Uninitialized);
    std::memcpy(text.data(), layout.text + start, size_t(bytes));
    return text;
}

const char *const kTitles[LabelLine::ColumnCount] = {
    "Stock Code",  "Link Code",    "Description", "Sell Excl.",    "Sell Incl.", "Valid From",
    "Valid To",    "Units",        "Pack Size",   "No. of Labels", "Barcode",    "Supp. Code",
    "Min. Buy",    "Promo. Code",  "Promo. Desc", "Status",        "DCItem",     "Print Date",
    "BinLocation", "Cost Code",    "Express",     "TileItem",      "SQM Box",    "2nd.Excl",
    "2nd.Incl",    "Description3", "AvgSaleQty",
};

} // namespace

QString LabelLine::columnTitle(int column)
{
    if (column < 0 || column >= ColumnCount)
        return QString();
    return QString::fromLatin1(kTitles[column]);
}

LabelLine::LabelLine() = default;

LabelLine::LabelLine(const QStringList &cells)
{
    Piece pieces[kCells];
    // Cells past the 27th are ignored; missing ones stay empty pieces.
    const int n = int(std::min<qsizetype>(cells.size(), kCells));
    for (int i = 0; i < n; ++i)
        pieces[i] = pieceOf(cells.at(i));
    m_data = build(pieces);
}

QString LabelLine::cell(int column) const
{
    if (column < 0 || column >= ColumnCount || m_data.isNull())
        return QString();
    return textOf(Layout(m_data), column);
}

std::optional<QLatin1StringView> LabelLine::latin1Cell(int column) const
{
    // An out-of-range column or an empty line gives an empty view. Only a UTF-16 cell gives
    // nullopt, so the caller must then use cell.
    if (column < 0 || column >= ColumnCount || m_data.isNull())
        return QLatin1StringView();
    const Layout layout(m_data);
    if (layout.isWide(column))
        return std::nullopt;
    const qsizetype start = layout.start(column);
    return QLatin1StringView(layout.text + start, layout.end(column) - start);
}

void LabelLine::latin1Cells(Latin1Cells &cells) const
{
    static_assert(std::extent_v<Latin1Cells> == ColumnCount);
    if (m_data.isNull()) {
        for (auto &cell : cells)
            cell = QLatin1StringView();
        return;
    }
    const Layout layout(m_data);
    // A single walk with a running start reads each offset only once.
    qsizetype start = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        const qsizetype end = layout.end(column);
        if (layout.isWide(column))
            cells[column] = std::nullopt;
        else
            cells[column] = QLatin1StringView(layout.text + start, end - start);
        start = end;
    }
}

QStringList LabelLine::cells() const
{
    QStringList list;
    list.reserve(ColumnCount);
    if (m_data.isNull()) {
        // An empty line still yields 27 empty strings, so callers can index every column.
        list.resize(ColumnCount);
        return list;
    }
    const Layout layout(m_data);
    for (int i = 0; i < ColumnCount; ++i)
        list.append(textOf(layout, i));
    return list;
}

void LabelLine::setCell(int column, const QString &text)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const Piece now = pieceOf(text);
    // On an empty line, setting empty text changes nothing; any other text builds a block holding
    // only that cell.
    if (m_data.isNull()) {
        if (now.chars == 0)
            return;
        Piece pieces[kCells];
        pieces[column] = now;
        m_data = build(pieces);
        return;
    }
    const Layout layout(m_data);
    const qsizetype start = layout.start(column);
    const qsizetype end = layout.end(column);
    // delta is the change in this cell's bytes: replacing "AB" with "ABCD" in Latin-1 gives +2.
    // The new total is the old last end plus delta.
    const qsizetype delta = now.bytes() - (end - start);
    const quint64 textBytes = quint64(layout.end(ColumnCount - 1) + delta);
    // Emptying the last non-empty cell returns the line to the null block.
    if (textBytes == 0) {
        m_data = QByteArray();
        return;
    }
    const quint32 bit = 1u << column;
    // The new mask keeps the other cells' bits and sets this cell's bit only when its new text is
    // non-empty UTF-16.
    const quint32 wide = (layout.wide & ~bit) | (now.wide && now.chars > 0 ? bit : 0);
    const qsizetype header = layout.text - layout.base;
    const qsizetype oldSize = m_data.size();
    const qsizetype newSize = oldSize + delta;
    // A line of its own (the grid's, an import's being filled) keeping its
    // layout changes in place; growing reallocates it, often where it is.
    if (m_data.isDetached() && widthCode(textBytes) == layout.code &&
        (wide != 0) == (layout.wide != 0)) {
        // Reaching here needs an unshared block, so no copy sees the writes, plus an unchanged
        // offset width and mask presence, so the header keeps its size and the texts keep their
        // start.
        const int code = layout.code;
        // Growing resizes before moving the tail right. Shrinking moves the tail left first and
        // resizes afterwards, so no byte is lost either way.
        if (delta > 0) {
            if (newSize > m_data.capacity())
                m_data.reserve(newSize);
            m_data.resize(newSize);
        }
        char *p = m_data.data();
        // Moves every text after the cell by delta. For example, with a 28-byte header and a cell
        // ending at 5 in a 40-byte block, the last 7 bytes move.
        std::memmove(p + header + end + delta, p + header + end, size_t(oldSize - header - end));
        if (delta < 0)
            m_data.resize(newSize);
        writePiece(p + header + start, now);
        // writeHeader rewrites the mask, whose bits may change though its presence does not; then
        // the ends from this cell on move by delta.
        shiftOffsets(writeHeader(p, code, wide), code, column, delta);
        return;
    }
    // Otherwise a new block: the texts before and after the cell copied whole.
    const int code = widthCode(textBytes);
    const qsizetype newHeader = headerSize(code, wide);
    QByteArray block(newHeader + qsizetype(textBytes), Qt::Uninitialized);
    char *offsets = writeHeader(block.data(), code, wide);
    for (int i = 0; i < ColumnCount; ++i)
        writeOffset(offsets + (i << code), code, quint64(layout.end(i) + (i < column ? 0 : delta)));
    char *to = block.data() + newHeader;
    std::memcpy(to, layout.text, size_t(start));
    writePiece(to + start, now);
    std::memcpy(to + start + now.bytes(), layout.text + end, size_t(oldSize - header - end));
    m_data = block;
}

void LabelLine::setNumber(int column, double value)
{
    setCell(column, VclText::formatFixed(value, 2));
}

void LabelLine::setInteger(int column, int value)
{
    setCell(column, QString::number(value));
}

double LabelLine::number(int column) const
{
    // Blank or all-space cells read as 0.0, as does any text that strToFloatDef cannot read.
    const QString text = VclText::trim(cell(column));
    // Most number cells of a line are empty; skip the failed conversion.
    return text.isEmpty() ? 0.0 : VclText::strToFloatDef(text, 0.0);
}

int LabelLine::integer(int column) const
{
    // Plain whole numbers of up to 9 characters, what these cells hold, are
    // read where they are; they read the same through the general reader.
    if (column >= 0 && column < ColumnCount && !m_data.isNull()) {
        const Layout layout(m_data);
        const qsizetype start = layout.start(column);
        const qsizetype size = layout.end(column) - start;
        if (size == 0)
            return 0;
        // Nine digits reach at most 999999999, which fits in int, so the digit loop cannot
        // overflow.
        if (!layout.isWide(column) && size <= 9) {
            const char *text = layout.text + start;
            const bool negative = text[0] == '-';
            qsizetype i = negative ? 1 : 0;
            int value = 0;
            for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
                value = value * 10 + (text[i] - '0');
            // Taken here only when digits fill the cell, with at least one digit after an optional
            // '-'. Text such as "12a", "-", "+5" or " 7" falls through to cellToInt.
            if (i == size && size > (negative ? 1 : 0))
                return negative ? -value : value;
        }
    }
    return VclText::cellToInt(cell(column));
}

bool LabelLine::isEmpty() const
{
    // Read where it is: a print run asks it of every line.
    if (const std::optional<QLatin1StringView> code = latin1Cell(StockCode))
        return std::all_of(code->begin(), code->end(), [](char c) { return uchar(c) <= 0x20; });
    // Reached only when the stock code is UTF-16. The Latin-1 check above counts every byte up to
    // 0x20, spaces and control characters, as blank.
    return VclText::trim(stockCode()).isEmpty();
}
