/*
 * Creates the demo SQLite till and main databases from schema scripts and fills them with a fixed
 * set of rows. createDatabases builds both files under ".part" names through buildFile, which runs
 * the schema and, when options.demo is set, seedTill or seedMain; the files get their real names
 * only when both builds succeed. Every seeding routine writes through a Writer inside one
 * transaction, and finish commits or rolls back depending on the first recorded failure.
 * Main-database items come from a hand-written list plus generated items drawn from a seeded
 * generator, so the same seed and the same today give the same rows. loadReportTemplates reloads
 * JSON report templates into an existing till file.
 */
#include "db/DemoSeed.h"

#include "platform/machine/Clock.h"
#include "platform/sql/SqliteFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVector>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace DemoSeed
{

// Name of the till database; databaseFile turns it into "<name>.db" inside a folder.
QString tillDatabaseName()
{
    return QStringLiteral("LumivarTILL");
}

QString mainDatabaseName()
{
    return QStringLiteral("Lumivar");
}

// QDir::filePath joins folder and file name, so databaseFile("data", "Lumivar") gives
// "data/Lumivar.db". A relative folder stays relative.
QString databaseFile(const QString &folder, const QString &databaseName)
{
    return QDir(folder).filePath(databaseName + QStringLiteral(".db"));
}

// Password stored for any seeded user whose own password is null; in seedUsers that applies only
// to NEWUSER.
QString demoInitialPassword()
{
    return QStringLiteral("QJT847");
}

// Returns -1 for anything other than exactly twelve ASCII digits. Digits at even 0-based positions
// weigh 1 and odd ones weigh 3, and the check digit lifts the weighted sum to a multiple of ten.
// For "600900000001" the sum is 6 + 27 + 3 = 36, so the digit is 4.
int ean13CheckDigit(const QString &twelveDigits)
{
    if (twelveDigits.size() != 12)
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = twelveDigits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        sum += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer % 10 maps a sum already divisible by ten to 0 rather than 10.
    return (10 - sum % 10) % 10;
}

// Recomputes the check digit of the first twelve characters and compares it with the thirteenth,
// so "6009000000014" passes. Any length other than 13 fails before a digit is examined.
bool isValidEan13(const QString &code)
{
    if (code.size() != 13)
        return false;
    const int check = ean13CheckDigit(code.left(12));
    // check >= 0 rejects a non-digit among the first twelve characters before the last one is
    // compared.
    return check >= 0 && code.at(12) == QLatin1Char(char('0' + check));
}

namespace
{

// Company and branch codes the seeded rows refer to; the company and the first branch share the
// text "01" but fill different columns.
const QString CO = QStringLiteral("01");
const QString BR1 = QStringLiteral("01");
const QString BR2 = QStringLiteral("02");
// Transaction type used for the GRV detail price, serial and size rows. grv() receives the type of
// its header and lines as an argument instead.
const QString GRV = QStringLiteral("STKGRV");

// SplitMix64: small, fast and the same on every platform, unlike the standard
// distributions.
class Random
{
public:
    // The seed becomes the state directly, so equal seeds give equal sequences on every run and
    // platform.
    explicit Random(quint64 seed) : m_state(seed) {}
    // Each call advances the state by a fixed odd step and scrambles the result with shifts and
    // multiplications; the output depends on the state alone.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Maps a draw to 0..n-1 by remainder. An n of zero or below returns 0 without calling next(),
    // so it does not shift later draws.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // Inclusive at both ends: between(6, 48) is 6 + below(43), giving 6 to 48.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    quint64 m_state;
};

// Rounds to cents with std::round, which rounds halves away from zero; 78.2521 becomes 78.25.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Appends the computed check digit to a twelve-digit prefix; every caller pads its numbers so that
// the prefix has twelve digits.
QString ean(const QString &twelve)
{
    return twelve + QString::number(ean13CheckDigit(twelve));
}

// Zero-pads on the left to the given width, and a longer number is left whole rather than cut:
// digits(42, 5) is "00042".
QString digits(qint64 n, int width)
{
    return QString::number(n).rightJustified(width, QLatin1Char('0'));
}

using Cells = std::initializer_list<std::pair<const char *, QVariant>>;

// Collects the first failure and ignores every later row, so the seed reads as a plain
// list of rows and is checked once at the end.
class Writer
{
public:
    // The Writer keeps a reference to the database, so the SqliteFile must outlive it.
    explicit Writer(SqliteFile &db) : m_db(db) {}

    // Cells keep their given order, so the column and value lists line up by position.
    void row(const char *table, Cells cells)
    {
        // After the first failure every later row is dropped silently, which keeps the stored
        // error at the first cause; finish() then rolls back the whole transaction.
        if (m_failed)
            return;
        QStringList columns;
        QVariantList values;
        columns.reserve(int(cells.size()));
        values.reserve(int(cells.size()));
        for (const auto &cell : cells) {
            columns << QLatin1String(cell.first);
            values << cell.second;
        }
        // The database's error text is captured at once, before a later call can replace it.
        if (!m_db.insert(QLatin1String(table), columns, values)) {
            m_failed = true;
            m_error = m_db.errorText();
        }
    }

    // Only the first reason is kept; a later fail() or failed row does not overwrite it.
    void fail(const QString &why)
    {
        if (!m_failed) {
            m_failed = true;
            m_error = why;
        }
    }

    bool failed() const { return m_failed; }
    QString error() const { return m_error; }

private:
    SqliteFile &m_db;
    bool m_failed = false;
    QString m_error;
};

class Dates
{
public:
    // An invalid date, such as a default-constructed one, stands for the clock's today, so dated
    // rows then move with the calendar.
    explicit Dates(const QDate &today) : m_today(today.isValid() ? today : Clock::today()) {}
    // Day `offset` from today as the suite stores dates.
    QString day(int offset) const
    {
        // Negative offsets lie in the past: day(-1) is yesterday.
        return m_today.addDays(offset).toString(QStringLiteral("yyyy/MM/dd"));
    }
    QDate today() const { return m_today; }
    // Accounting period of today shifted by whole months, as year times 100 plus month, so periods
    // compare and sort as plain integers.
    int period(int monthOffset) const
    {
        const QDate d = m_today.addMonths(monthOffset);
        return d.year() * 100 + d.month();
    }

private:
    QDate m_today;
};

// Commits only when no row failed. Otherwise, or when the commit itself fails, it rolls back and
// reports the writer's first error or, if the writer has none, the commit's error. error may be
// null.
bool finish(SqliteFile &db, Writer &w, QString *error)
{
    if (!w.failed() && db.commit())
        return true;
    // The reason is read before the rollback, so the rollback's own error text cannot replace it.
    const QString why = w.failed() ? w.error() : db.errorText();
    db.rollback();
    if (error)
        *error = why;
    return false;
}

// ---------------------------------------------------------------------------------------
// Till database

QByteArray logoPng(int width, int height, QRgb left, QRgb right)
{
    // Draws a horizontal gradient from the left colour to the right colour with a white disc and a
    // white bar, then returns it as PNG bytes. A 120 x 40 image gets a disc of radius 14 around
    // (20, 20) and a bar on rows 19 to 21 from column 41 onward.
    QImage image(width, height, QImage::Format_ARGB32);
    // Both centre coordinates come from the height, so the disc sits in a square at the left end
    // whatever the width.
    const double cx = height / 2.0, cy = height / 2.0, r = height * 0.35;
    for (int y = 0; y < height; ++y) {
        // Writing through scanLine relies on Format_ARGB32 storing one QRgb per pixel.
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // t runs from 0 at the first column to 1 at the last; an image one pixel wide uses 0,
            // which avoids a division by zero.
            const double t = width > 1 ? double(x) / (width - 1) : 0.0;
            const auto mix = [t](int a, int b) { return int(a + (b - a) * t); };
            QRgb c = qRgb(mix(qRed(left), qRed(right)), mix(qGreen(left), qGreen(right)),
                          mix(qBlue(left), qBlue(right)));
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= r * r)
                c = qRgb(255, 255, 255);
            else if (y > height * 0.45 && y < height * 0.55 && x > height)
                c = qRgb(255, 255, 255);
            line[x] = c;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoded into memory so the bytes can go straight into a blob column.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QStringList &templateColumns()
{
    // The known SysRepTemplates columns. JSON keys are matched against this list, and the list's
    // spelling is what gets inserted.
    static const QStringList columns = {
        QStringLiteral("RepName"),   QStringLiteral("Description"), QStringLiteral("Template"),
        QStringLiteral("SQL01"),     QStringLiteral("SQL02"),       QStringLiteral("SQL03"),
        QStringLiteral("SQL04"),     QStringLiteral("SQL05"),       QStringLiteral("OrderBy01"),
        QStringLiteral("OrderBy02"), QStringLiteral("OrderBy03"),   QStringLiteral("OrderBy04"),
        QStringLiteral("OrderBy05"), QStringLiteral("GroupBy01"),   QStringLiteral("GroupBy02"),
        QStringLiteral("GroupBy03"), QStringLiteral("GroupBy04"),   QStringLiteral("GroupBy05")};
    return columns;
}

// One SysRepTemplates row per <ReportName>.json: {"template": {column: text}, "layout": {...}}.
// With `replace`, a row of the same name goes first. Returns the count of files loaded.
int seedReportTemplates(SqliteFile &db, Writer &w, const QString &folder, bool replace = false)
{
    // A missing or empty folder yields 0 without recording a failure, so seedTill still succeeds
    // when no report folder is configured.
    int loaded = 0;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    const QDir dir(folder);
    // Only readable .json files are taken, in name order, so the load order, and which file fails
    // first, is stable.
    const QStringList files =
        dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : files) {
        // Stops once the writer holds a failure, including one from a row written before this
        // routine; the return value then counts only the files inserted so far.
        if (w.failed())
            return loaded;
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            w.fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
            return loaded;
        }
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
        // A file that is valid JSON but not an object, such as an array, fails here as well.
        if (doc.isNull() || !doc.isObject()) {
            w.fail(
                QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString()));
            return loaded;
        }
        const QJsonObject root = doc.object();
        const QJsonValue templ = root.value(QStringLiteral("template"));
        // An absent "template" is allowed; null or any other non-object value fails.
        if (!templ.isUndefined() && !templ.isObject()) {
            w.fail(QStringLiteral("%1: \"template\" must be an object").arg(path));
            return loaded;
        }
        QStringList columns;
        QVariantList values;
        // toObject on an absent value gives an empty object, so such a file contributes only
        // RepName and possibly ReportTemplate.
        const QJsonObject fields = templ.toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const QStringList &known = templateColumns();
            // The exact match is tried first, and the case-blind loop runs only when it fails, so
            // "sql01" resolves to SQL01.
            const int at = int(known.indexOf(it.key()));
            // Column names match without regard to case, as on the server.
            int match = at;
            for (int i = 0; match < 0 && i < known.size(); ++i)
                if (known.at(i).compare(it.key(), Qt::CaseInsensitive) == 0)
                    match = i;
            if (match < 0) {
                w.fail(QStringLiteral("%1: unknown SysRepTemplates column \"%2\"")
                           .arg(path, it.key()));
                return loaded;
            }
            // A JSON null is stored as SQL NULL through an invalid QVariant; numbers, booleans and
            // nested values fail.
            if (!it.value().isString() && !it.value().isNull()) {
                w.fail(QStringLiteral("%1: \"%2\" must be a text").arg(path, it.key()));
                return loaded;
            }
            columns << known.at(match);
            values << (it.value().isNull() ? QVariant() : QVariant(it.value().toString()));
        }
        // RepName falls back to the file name without its last extension: "Shelf.Labels.json"
        // becomes "Shelf.Labels".
        if (!columns.contains(QStringLiteral("RepName"))) {
            columns << QStringLiteral("RepName");
            values << QFileInfo(name).completeBaseName();
        }
        const QJsonValue layout = root.value(QStringLiteral("layout"));
        // The layout object is re-serialised in compact form into ReportTemplate. A null or
        // missing layout leaves the column out; any other type fails.
        if (layout.isObject()) {
            columns << QStringLiteral("ReportTemplate");
            values << QJsonDocument(layout.toObject()).toJson(QJsonDocument::Compact);
        } else if (!layout.isUndefined() && !layout.isNull()) {
            w.fail(QStringLiteral("%1: \"layout\" must be an object").arg(path));
            return loaded;
        }
        // Reload mode deletes a row of the same name first, so the insert does not add a second
        // one. Single quotes are doubled for the SQL literal, so a name It's is matched as
        // 'It''s'.
        if (replace) {
            QString repName = values.at(int(columns.indexOf(QStringLiteral("RepName")))).toString();
            repName.replace(QLatin1Char('\''), QStringLiteral("''"));
            if (!db.exec(QStringLiteral("DELETE FROM SysRepTemplates WHERE RepName = '%1'")
                             .arg(repName))) {
                w.fail(QStringLiteral("%1: %2").arg(path, db.errorText()));
                return loaded;
            }
        }
        // A failure records the file path with the database error; loaded grows only after a
        // successful insert.
        if (!db.insert(QStringLiteral("SysRepTemplates"), columns, values))
            w.fail(QStringLiteral("%1: %2").arg(path, db.errorText()));
        else
            ++loaded;
    }
    return loaded;
}

// Writes the users from the table, the two groups, their group and user parameters, and the group
// and user access rights, all for company CO.
void seedUsers(Writer &w)
{
    struct User {
        const char *code, *pswd, *status, *name, *group, *allow, *printer;
    };
    // allow: the nine permissions Cash, Cheques, Cards, Vouchers, Transfers, Tender 1-4.
    const User users[] = {
        {"DEMO", "DEMO", "A", "Demo User", "ADMIN", "YYYYYYYYY", "SLIP"},
        {"CLERK", "CLERK1", "A", "Thandi Mokoena", "CLERK", "YNYNNYNNN", "SLIP"},
        {"OLDUSER", "OLD123", "I", "Former Employee", "CLERK", "YNNNNNNNN", ""},
        {"NEWUSER", nullptr, "A", "New Starter", "CLERK", "YNNNNNNNN", ""},
        {"NOTENDER", "NOTEND", "A", "No Tenders", "CLERK", "yNNNNNNNN", ""},
    };
    // a(i) copies one letter as it stands, so a lower-case letter reaches its Allow column
    // unchanged.
    for (const User &u : users) {
        const QString allow = QLatin1String(u.allow);
        const auto a = [&allow](int i) { return QString(allow.at(i)); };
        // Supervisor is Y only for group ADMIN. AllowViewCost is Y only when the cash letter is an
        // upper-case Y, so NOTENDER's "y" yields N. A null password is replaced by
        // demoInitialPassword().
        w.row("SysUser",
              {{"UserCode", u.code},
               {"UserPswd", u.pswd ? QString::fromLatin1(u.pswd) : demoInitialPassword()},
               {"Status", u.status},
               {"UserName", u.name},
               {"DefCO", CO},
               {"DefBranch", BR1},
               {"DefWH", "01"},
               {"DefSalesrep", "01"},
               {"DefAccount", "CASH"},
               {"DefTillNo", "01"},
               {"UserGroup", u.group},
               {"Supervisor", QLatin1String(u.group) == QLatin1String("ADMIN") ? "Y" : "N"},
               {"SuperCardNo", ""},
               {"AllowCash", a(0)},
               {"AllowCheques", a(1)},
               {"AllowCreditCards", a(2)},
               {"AllowVouchers", a(3)},
               {"AllowTransfers", a(4)},
               {"AllowTenderType1", a(5)},
               {"AllowTenderType2", a(6)},
               {"AllowTenderType3", a(7)},
               {"AllowTenderType4", a(8)},
               {"TenderType1", "01"},
               {"TenderType2", "02"},
               {"TenderType3", "03"},
               {"TenderType4", "09"}, // not in SYSTender: an empty tender name
               {"LimitCash", 5000.0},
               {"LimitCheques", 2000.0},
               {"LimitCreditCards", 10000.0},
               {"LimitVouchers", 500.0},
               {"LimitTransfers", 0.0},
               {"LimitTenderType1", 5000.0},
               {"LimitTenderType2", 2000.0},
               {"LimitTenderType3", 10000.0},
               {"LimitTenderType4", 0.0},
               {"TenderForm1", "CASH"},
               {"TenderForm2", "CHEQUE"},
               {"TenderForm3", "CARD"},
               {"TenderForm4", ""},
               {"AllowViewCost", a(0) == QLatin1String("Y") ? "Y" : "N"},
               {"AllowViewProfit", "N"},
               {"DefaultPrinter", u.printer}});
    }

    w.row("SysUserGroup", {{"CO", CO},
                           {"UserGroup", "ADMIN"},
                           {"GroupType", "ZUN"},
                           {"GroupDesc", "Administrators"}});
    w.row("SysUserGroup", {{"CO", CO},
                           {"UserGroup", "CLERK"},
                           {"GroupType", "ZUN"},
                           {"GroupDesc", "Shop assistants"}});

    // USER 27/28: price-code override; USER 34: cash-up number required.
    struct GroupParam {
        const char *group;
        int no;
        const char *value;
    };
    const GroupParam groupParams[] = {
        {"ADMIN", 1, "Y"}, {"ADMIN", 27, "N"}, {"ADMIN", 28, ""}, {"ADMIN", 34, "Y"},
        {"CLERK", 1, "Y"}, {"CLERK", 27, "Y"}, {"CLERK", 28, ""}, {"CLERK", 34, "N"},
    };
    // Every group parameter row has an empty module code, while the clerk's own rows below are
    // stored under module TIL and branch 01.
    for (const GroupParam &p : groupParams)
        w.row(
            "SYSGrpParam",
            {{"ModCode", ""}, {"UserGroup", p.group}, {"ParamNo", p.no}, {"ParamValue", p.value}});
    // The clerk's own price code replaces CO 33 and BRANCH 6; number 99 has no group row.
    w.row("SysUserParam", {{"CO", CO},
                           {"Branch", BR1},
                           {"ModCode", "TIL"},
                           {"UserCode", "CLERK"},
                           {"ParamNo", 28},
                           {"ParamValue", "02"}});
    w.row("SysUserParam", {{"CO", CO},
                           {"Branch", BR1},
                           {"ModCode", "TIL"},
                           {"UserCode", "CLERK"},
                           {"ParamNo", 99},
                           {"ParamValue", "X"}});

    // ADMIN is granted access numbers 1 to 3. CLERK gets 1 granted and 2 refused at group level;
    // its user rows then grant 2 and 7 for branch 01, and 7 has no group row at all.
    for (int no = 1; no <= 3; ++no)
        w.row("SYSGrpAccess", {{"CO", CO},
                               {"UserGroup", "ADMIN"},
                               {"ModCode", ""},
                               {"AccessNo", no},
                               {"Options", "Y"}});
    w.row("SYSGrpAccess",
          {{"CO", CO}, {"UserGroup", "CLERK"}, {"ModCode", ""}, {"AccessNo", 1}, {"Options", "Y"}});
    w.row("SYSGrpAccess",
          {{"CO", CO}, {"UserGroup", "CLERK"}, {"ModCode", ""}, {"AccessNo", 2}, {"Options", "N"}});
    w.row("SYSUserAccess", {{"CO", CO},
                            {"Branch", BR1},
                            {"UserCode", "CLERK"},
                            {"ModCode", ""},
                            {"AccessNo", 2},
                            {"Options", "Y"}});
    w.row("SYSUserAccess", {{"CO", CO},
                            {"Branch", BR1},
                            {"UserCode", "CLERK"},
                            {"ModCode", ""},
                            {"AccessNo", 7},
                            {"Options", "Y"}});
}

void seedCompany(Writer &w)
{
    // Company 01 has every address and contact column filled; the second company has only its name
    // and business address.
    w.row("SysCompany", {{"CO", CO},
                         {"COName", "Lumivar Hardware (Pty) Ltd"},
                         {"COBusAddress1", "12 Market Street"},
                         {"COBusAddress2", "Salt River"},
                         {"COBusAddress3", "Cape Town"},
                         {"COBusAddress4", "7925"},
                         {"COPostAddress1", "PO Box 1234"},
                         {"COPostAddress2", "Salt River"},
                         {"COPostAddress3", "Cape Town"},
                         {"COPostAddress4", "7924"},
                         {"COPhone", "021 447 1200"},
                         {"COFax", "021 447 1201"},
                         {"COEMail", "info@lumivar.example"},
                         {"CORegNo", "2004/012345/07"},
                         {"COVATNo", "4123456789"},
                         {"COWebSite", "www.lumivar.example"}});
    // A second company without company parameters: its log-in fails.
    w.row("SysCompany", {{"CO", "02"},
                         {"COName", "Lumivar Wholesale (Pty) Ltd"},
                         {"COBusAddress1", "4 Dock Road"},
                         {"COBusAddress2", "Paarden Eiland"},
                         {"COBusAddress3", "Cape Town"},
                         {"COBusAddress4", "7405"}});

    struct Branch {
        const char *code, *name, *shortName, *category, *a1, *a2, *tel, *email;
    };
    const Branch branches[] = {
        {"01", "Lumivar Salt River", "SALT RIVER", "S", "12 Market Street", "Salt River",
         "021 447 1200", "saltriver@lumivar.example"},
        {"02", "Lumivar Bellville", "BELLVILLE", "S", "88 Voortrekker Road", "Bellville",
         "021 948 3300", "bellville@lumivar.example"},
        {"99", "Lumivar Head Office", "HEAD OFFICE", "H", "12 Market Street", "Salt River",
         "021 447 1299", "office@lumivar.example"},
    };
    // Branches 01 and 02 are category S and 99 is category H; all three name branch 01 as their
    // trading branch.
    for (const Branch &b : branches)
        w.row("SYSBranch", {{"CO", CO},
                            {"Branch", b.code},
                            {"BRName", b.name},
                            {"BRBusAddress1", b.a1},
                            {"BRBusAddress2", b.a2},
                            {"BRBusAddress3", "Cape Town"},
                            {"BRBusAddress4", ""},
                            {"BRPostAddress1", "PO Box 1234"},
                            {"BRPostAddress2", "Salt River"},
                            {"BRPostAddress3", "7924"},
                            {"BRPostAddress4", ""},
                            {"BranchCategory", b.category},
                            {"BRTel", b.tel},
                            {"BRFax", ""},
                            {"BREMail", b.email},
                            {"BRWebSite", "www.lumivar.example"},
                            {"BranchType", "R"},
                            {"ShortName", b.shortName},
                            {"ONLINE", "Y"},
                            {"TradingBranch", "01"}});

    // Bellville keeps its own debtors but shares Salt River's stock and creditors.
    w.row("SYSBRShare", {{"CO", CO},
                         {"Branch", BR1},
                         {"SHCRD", "01"},
                         {"SHSTK", "01"},
                         {"SHDEB", "01"},
                         {"SHGLG", "01"},
                         {"SHVIP", "01"}});
    w.row("SYSBRShare", {{"CO", CO},
                         {"Branch", BR2},
                         {"SHCRD", "01"},
                         {"SHSTK", "01"},
                         {"SHDEB", "02"},
                         {"SHGLG", "01"},
                         {"SHVIP", "02"}});

    struct Till {
        const char *branch, *no, *name;
        int cashup;
        const char *admin;
    };
    // Till 01 of branch 01 starts at cash-up 17 and Bellville's till at 5, while tills 02 and 03
    // start at 0. Till 03 is the only admin till.
    const Till tills[] = {
        {"01", "01", "Till 01 - front", 17, "N"},
        {"01", "02", "Till 02 - no cash-up", 0, "N"},
        {"01", "03", "Till 03 - office", 0, "Y"},
        {"02", "01", "Till 01 - Bellville", 5, "N"},
    };
    for (const Till &t : tills)
        w.row("POSTillMaster", {{"CO", CO},
                                {"Branch", t.branch},
                                {"TillNo", t.no},
                                {"CashupNo", t.cashup},
                                {"Name", t.name},
                                {"CashierID", "C01"},
                                {"Status", "A"},
                                {"ReturnTill", "N"},
                                {"ReliefTill", "N"},
                                {"ReturnVouchers", "N"},
                                {"AdminTill", t.admin},
                                {"ParkSalesOnly", "N"},
                                {"ExpressTill", "N"}});

    // Two card devices on branch 01: the one for till 01 has status Y, the one for till 02 has N.
    w.row("SysCardDevices", {{"CO", CO},
                             {"Branch", BR1},
                             {"DefaultTill", "01"},
                             {"Status", "Y"},
                             {"DeviceID", "TERM-0101"},
                             {"SerialNo", "SN-4471-0001"},
                             {"Issuer", "DEMO ACQUIRER"},
                             {"UniqueID", "0101-7F3A-22C1"},
                             {"HostAddress", "127.0.0.1:9401"}});
    w.row("SysCardDevices", {{"CO", CO},
                             {"Branch", BR1},
                             {"DefaultTill", "02"},
                             {"Status", "N"},
                             {"DeviceID", "TERM-0102"},
                             {"SerialNo", "SN-4471-0002"},
                             {"Issuer", "DEMO ACQUIRER"},
                             {"UniqueID", "0102-7F3A-22C2"},
                             {"HostAddress", "127.0.0.1:9402"}});

    // Tender code "1" is a separate key beside "01"; Bellville's parameter 13 points to it.
    const std::pair<const char *, const char *> tenders[] = {
        {"01", "Cash"},         {"02", "Cheque"},  {"03", "Credit Card"},
        {"04", "Gift Voucher"}, {"05", "Account"}, {"1", "Cash (old code)"}};
    for (const auto &t : tenders)
        w.row("SYSTender", {{"CO", CO}, {"TenderType", t.first}, {"TenderDesc", t.second}});

    // An empty ToDate marks an open-ended rate. Code 1 is closed and code 2 starts the day after
    // it ends.
    w.row("SYSTAX", {{"TaxCode", "0"},
                     {"TaxDesc", "Zero rated"},
                     {"TaxRate", 0.0},
                     {"FromDate", "1991/09/30"},
                     {"ToDate", ""}});
    w.row("SYSTAX", {{"TaxCode", "1"},
                     {"TaxDesc", "VAT 14%"},
                     {"TaxRate", 14.0},
                     {"FromDate", "1993/04/07"},
                     {"ToDate", "2018/03/31"}});
    w.row("SYSTAX", {{"TaxCode", "2"},
                     {"TaxDesc", "VAT 15%"},
                     {"TaxRate", 15.0},
                     {"FromDate", "2018/04/01"},
                     {"ToDate", ""}});
    w.row("SYSTAX", {{"TaxCode", "E"},
                     {"TaxDesc", "Exempt"},
                     {"TaxRate", 0.0},
                     {"FromDate", "1991/09/30"},
                     {"ToDate", ""}});
}

// Offsets -12 to 3 without 0 and 1 give 14 rows, each running from the first to the last day of
// its month.
void seedPeriods(Writer &w, const Dates &dates)
{
    // Past periods closed, this month and the next missing, the two after them closed:
    // the first log-in inserts the missing ones and reopens the closed later ones.
    for (int m = -12; m <= 3; ++m) {
        if (m == 0 || m == 1)
            continue;
        const QDate first = dates.today().addMonths(m);
        const QDate from(first.year(), first.month(), 1);
        const QDate to = from.addMonths(1).addDays(-1);
        // APActive is Y only for past months, and no row is written as open.
        w.row("SYSAP", {{"CO", CO},
                        {"AP", dates.period(m)},
                        {"FromDate", from.toString(QStringLiteral("yyyy/MM/dd"))},
                        {"ToDate", to.toString(QStringLiteral("yyyy/MM/dd"))},
                        {"YearEnd", "N"},
                        {"YearEndRun", ""},
                        {"APActive", m < 0 ? "Y" : "N"},
                        {"APOpen", "N"},
                        {"GLYear", from.year()}});
    }
}

// An empty branch or module code is written as an empty string, not NULL, and UserCode is empty on
// every row.
void seedParameters(Writer &w)
{
    struct Param {
        const char *branch, *mod;
        int no;
        const char *name, *value;
    };
    const Param params[] = {
        // Company-wide
        {"", "", 1, "Base currency", "ZAR"},
        {"", "", 5, "VAT registered", "Y"},
        {"", "", 33, "Stock browser price code", "01"},
        // Salt River
        {"01", "", 2, "Default warehouse", "01"},
        {"01", "", 6, "Default label price code", "01"},
        {"01", "", 10, "Report tender type 1", "01"},
        {"01", "", 11, "Report tender type 2", "02"},
        {"01", "", 12, "Report tender type 3", "03"}, // 13 left unset
        {"01", "", 17, "Default COF till", "01"},
        {"01", "", 41, "Card terminal in use", "Y"},
        {"01", "", 148, "Small label image", ""},
        // Bellville: a price code and a label type that do not exist, another image
        {"02", "", 2, "Default warehouse", "21"},
        {"02", "", 6, "Default label price code", "09"},
        {"02", "", 10, "Report tender type 1", "01"},
        {"02", "", 11, "Report tender type 2", "04"},
        {"02", "", 12, "Report tender type 3", "05"},
        {"02", "", 13, "Report tender type 4", "1"},
        {"02", "", 41, "Card terminal in use", "N"},
        {"02", "", 148, "Small label image", "IMAGEALT"},
        // Modules
        {"01", "POS", 1, "Receipt header lines", "3"},
        {"01", "DEB", 1, "Default debtor terms", "30"},
        {"01", "STK", 224, "Default label type", "S"},
        {"01", "STK", 225, "Label date format", "yyyy/mm/dd"},
        {"02", "STK", 224, "Default label type", "Z"},
        {"01", "VIP", 1, "Loyalty scheme", "N"},
        {"01", "SYS", 1, "Audit changes", "Y"},
        {"", "GLG", 1, "Ledger year start month", "3"},
    };
    for (const Param &p : params)
        w.row("SysParameter", {{"CO", CO},
                               {"Branch", p.branch},
                               {"ModCode", p.mod},
                               {"UserCode", ""},
                               {"ParamNo", p.no},
                               {"ParamName", p.name},
                               {"ParamValue", p.value}});
}

// Label types carry their report name in UserFld2, and C and N have none. Of the billing codes,
// TRV has "N" in UserFld3 and LAB an empty value.
void seedCodes(Writer &w)
{
    struct Code {
        const char *type, *code, *desc, *report, *fld3;
    };
    const Code codes[] = {
        {"STKLBL", "C", "Label printer (raw)", "", ""},
        {"STKLBL", "N", "No output (no report)", "", ""},
        {"STKLBL", "P", "Promotion tags", "LBLPROMO", ""},
        {"STKLBL", "R", "Roll label 58 x 40", "LBLROLL", ""},
        {"STKLBL", "S", "Shelf labels 3 x 8", "LBLSHELF", ""},
        {"STKLBL", "X", "Missing layout", "LBLMISSING", ""},
        {"SVMBIL", "LAB", "Labour", "", ""},
        {"SVMBIL", "TRV", "Travel", "", "N"},
    };
    for (const Code &c : codes)
        w.row("SysCodeMaster", {{"CO", CO},
                                {"CodeType", c.type},
                                {"Code", c.code},
                                {"Description", c.desc},
                                {"UserFld2", c.report},
                                {"UserFld3", c.fld3}});

    // Price codes 01 to 03; Bellville's label price code 09 is not among them.
    w.row("SysPrices", {{"CO", CO}, {"PriceCode", "01"}, {"Description", "Retail"}});
    w.row("SysPrices", {{"CO", CO}, {"PriceCode", "02"}, {"Description", "Trade"}});
    w.row("SysPrices", {{"CO", CO}, {"PriceCode", "03"}, {"Description", "Staff"}});

    // Warehouse 21 exists only under branch 02, matching Bellville's default-warehouse parameter.
    w.row("SYSWH", {{"CO", CO}, {"Branch", BR1}, {"WH", "01"}, {"WHName", "Main store"}});
    w.row("SYSWH", {{"CO", CO}, {"Branch", BR1}, {"WH", "02"}, {"WHName", "Back store"}});
    w.row("SYSWH", {{"CO", CO}, {"Branch", BR2}, {"WH", "21"}, {"WHName", "Bellville store"}});

    // LBL01 exists for both branches with different text, so the lookup depends on the branch.
    w.row("SYSMESSAGE", {{"CO", CO},
                         {"Branch", BR1},
                         {"ModCode", "STK"},
                         {"MsgCode", "LBL01"},
                         {"MsgName", "Shelf label footer"},
                         {"MsgText", "Prices include VAT. E&OE."}});
    w.row("SYSMESSAGE", {{"CO", CO},
                         {"Branch", BR1},
                         {"ModCode", "STK"},
                         {"MsgCode", "LBL02"},
                         {"MsgName", "Promotion footer"},
                         {"MsgText", "While stocks last. Limited to 5 per customer."}});
    w.row("SYSMESSAGE", {{"CO", CO},
                         {"Branch", BR1},
                         {"ModCode", "STK"},
                         {"MsgCode", "GRV01"},
                         {"MsgName", "GRV document footer"},
                         {"MsgText", "Goods received in good order and condition."}});
    w.row("SYSMESSAGE", {{"CO", CO},
                         {"Branch", BR2},
                         {"ModCode", "STK"},
                         {"MsgCode", "LBL01"},
                         {"MsgName", "Shelf label footer"},
                         {"MsgText", "Bellville: prices include VAT."}});
}

// Balances are keyed by branch, account and the period of this month (offset 0) or the previous
// one (-1). D0002 holds only aged amounts and nothing current.
void seedDebtors(Writer &w, const Dates &dates)
{
    struct Balance {
        const char *branch, *account;
        int month;
        double cur, d30, d60, d90, d120, d150, d180, over;
    };
    const Balance balances[] = {
        {"01", "D0001", 0, 1250.50, 300.00, 120.25, 0, 0, 0, 0, 0},
        {"01", "D0001", -1, 980.00, 150.00, 0, 0, 0, 0, 0, 0},
        {"01", "D0002", 0, 0, 0, 0, 450.00, 200.00, 100.00, 50.00, 25.75},
        {"02", "D0001", 0, 75.00, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Balance &b : balances)
        w.row("DEBBALANCE", {{"CO", CO},
                             {"Branch", b.branch},
                             {"Account", b.account},
                             {"AP", dates.period(b.month)},
                             {"DCURR", b.cur},
                             {"D030", b.d30},
                             {"D060", b.d60},
                             {"D090", b.d90},
                             {"D120", b.d120},
                             {"D150", b.d150},
                             {"D180", b.d180},
                             {"DOver", b.over}});
}

// The same logo comes in two sizes plus an alternative colouring; IMAGEALT is the image named by
// Bellville's parameter 148.
void seedImages(Writer &w)
{
    w.row("SysRepImages", {{"CO", CO},
                           {"ImageCode", "IMAGESMALL"},
                           {"ImageData", logoPng(120, 40, qRgb(8, 55, 114), qRgb(40, 140, 200))}});
    w.row("SysRepImages", {{"CO", CO},
                           {"ImageCode", "IMAGELARGE"},
                           {"ImageData", logoPng(480, 160, qRgb(8, 55, 114), qRgb(40, 140, 200))}});
    w.row("SysRepImages", {{"CO", CO},
                           {"ImageCode", "IMAGEALT"},
                           {"ImageData", logoPng(120, 40, qRgb(150, 30, 30), qRgb(240, 140, 40))}});
    // A row without picture data counts as no image.
    w.row("SysRepImages", {{"CO", CO}, {"ImageCode", "IMAGEEMPTY"}, {"ImageData", QByteArray("")}});
}

// The seven department codes are the ones kDepts draws from, so every generated item's DeptCode
// has an STKDept row. EACH is the default pack size of Item.
void seedCatalogue(Writer &w)
{
    const std::pair<const char *, const char *> depts[] = {
        {"PNT", "Paint"},      {"HW", "Hardware"}, {"GDN", "Garden"}, {"PLB", "Plumbing"},
        {"ELC", "Electrical"}, {"TIL", "Tiles"},   {"TLS", "Tools"}};
    for (const auto &d : depts)
        w.row("STKDept", {{"DeptCode", d.first}, {"Description", d.second}, {"CO", CO}});
    w.row("SYSCurrencyMst", {{"CCYCode", "ZAR"}, {"CCYName", "South African rand"}});
    w.row("STKPACK", {{"PackSize", "EACH"}, {"Description", "Single item"}, {"CO", CO}});
    w.row("POSCashiers", {{"Name", "Thandi Mokoena"},
                          {"EmplNo", "C01"},
                          {"CO", CO},
                          {"Branch", BR1},
                          {"Status", "A"}});
}

// ---------------------------------------------------------------------------------------
// Main database

struct Item {
    // One stock item as the seed holds it in memory. insertItem, price() and the GRV, promotion
    // and audit writers derive their rows, costs included, from these fields.
    QString stockCode, linkCode, stockType = QStringLiteral("S"), desc1, desc2, desc3;
    QString barcode, suppCode, kitFunction, status = QStringLiteral("A");
    int units = 1;
    QString packSize = QStringLiteral("EACH"), dcItem = QStringLiteral("N"), binLocation;
    QString express = QStringLiteral("N"), tileItem = QStringLiteral("N");
    double sqmBox = 0, avgSalesQty = 0;
    QString printLabel = QStringLiteral("Y"), supplier, deptCode;
    int qtyDecimal = 0;
    double incl = 0; // retail price including tax
    QString variant;
    // Normal items receive generated rows in insertPrices, None items get no price rows, and
    // Custom items get only the hand-written rows at the top of insertPrices.
    enum Prices { Normal, None, Custom } prices = Normal;
    int balanceKind = 0; // 0 generated, 1 custom (none or fixed rows)
};

QString costCode(double cost)
{
    // Shops print cost prices in a letter code on shelf labels.
    static const QString key = QStringLiteral("BLACKHORSE");
    QString code;
    // Each digit of the cost in cents picks the key letter at that index. A cost of 53.21 is 5321,
    // giving H, C, A, L, so "HCAL".
    for (const QChar c : QString::number(qint64(std::round(cost * 100))))
        code += key.at(c.unicode() - '0');
    return code;
}

// Removes 15% tax and rounds to cents: 89.99 becomes 78.25.
double excl(double incl)
{
    return round2(incl / 1.15);
}

// Brands are drawn at random for generated items; the first three letters also go into the
// supplier code.
const char *const kBrands[] = {"ACME",    "DURACO",   "HOMELINE",   "PROFIX",
                               "SUNVALE", "TUFFGRIP", "BRIGHTWELL", "KAROO"};

struct Dept {
    const char *code, *suppPrefix;
    // "PRODUCT|SIZE,SIZE,..."; unused slots null
    const char *products[8];
};

// Counts the filled product slots up to the first null. Tiles fills six, so its last two slots are
// never drawn.
int used(const char *const (&names)[8])
{
    int n = 0;
    while (n < 8 && names[n])
        ++n;
    return n;
}

// Department codes match the STKDept rows of seedCatalogue. The prefix starts each generated
// supplier code and model number.
const Dept kDepts[] = {
    {"PNT",
     "PT",
     {"WALL PAINT|1L,5L,20L", "ENAMEL PAINT|500ML,1L,5L", "WOOD VARNISH|500ML,1L", "PRIMER|1L,5L",
      "ROOF PAINT|5L,20L", "PAINT BRUSH|25MM,50MM,75MM", "ROLLER SET|180MM,230MM",
      "MASKING TAPE|24MM,48MM"}},
    {"HW",
     "HW",
     {"WOOD SCREWS|4X30MM,4X40MM,5X50MM", "CUP HOOKS|25MM,32MM", "BUTT HINGE|75MM,100MM",
      "PADLOCK|40MM,50MM", "DOOR HANDLE|SATIN,CHROME", "WALL PLUGS|6MM,8MM",
      "WIRE NAILS|50MM,75MM,100MM", "BOLTS AND NUTS|M8,M10"}},
    {"GDN",
     "GD",
     {"GARDEN HOSE|15M,20M,30M", "POTTING SOIL|5KG,30DM3", "LAWN SEED|500G,1KG",
      "SPADE|STANDARD,BORDER", "LEAF RAKE|18 TINE,24 TINE", "PLANT FOOD|500G,2KG",
      "HOSE CONNECTOR|12MM,20MM", "SPRINKLER|PULSE,ROTARY"}},
    {"PLB",
     "PL",
     {"PVC PIPE|40MM,50MM,110MM", "TAP WASHER|15MM,22MM", "BASIN MIXER|CHROME",
      "PIPE ELBOW|15MM,22MM", "GEYSER VALVE|400KPA,600KPA", "TOILET SEAT|WHITE,BONE",
      "PTFE TAPE|12MM", "DRAIN CLEANER|500ML,1L"}},
    {"ELC",
     "EL",
     {"LED GLOBE|5W,9W,12W", "EXTENSION LEAD|5M,10M", "PLUG TOP|16A",
      "LIGHT SWITCH|1 LEVER,2 LEVER", "CABLE TIES|150MM,300MM", "MULTI-PLUG|4-WAY,6-WAY",
      "LED TORCH|SMALL,LARGE", "ALKALINE BATTERY|AA,AAA,9V"}},
    {"TIL",
     "TL",
     {"FLOOR TILE|400X400,600X600", "WALL TILE|250X400,300X600", "TILE ADHESIVE|5KG,20KG",
      "TILE GROUT|2KG,5KG", "TILE SPACERS|2MM,3MM", "TILE TRIM|8MM,10MM"}},
    {"TLS",
     "TS",
     {"CLAW HAMMER|450G,570G", "SCREWDRIVER SET|6 PIECE,12 PIECE", "SPIRIT LEVEL|600MM,1200MM",
      "TAPE MEASURE|5M,8M", "HACKSAW|300MM", "DRILL BIT SET|13 PIECE,19 PIECE",
      "UTILITY KNIFE|18MM", "COMBINATION PLIERS|160MM,200MM"}},
};

// Colours are appended only to paint descriptions.
const char *const kColours[] = {"WHITE", "BLACK", "GREY", "RED", "BLUE", "GREEN", "CREAM", "CLEAR"};

// Draws happen in a fixed order: department, brand, product, size, colour for paint, model number,
// supplier, tile box size, bin location, average sales and price. Moving, adding or removing any
// rnd call here changes every later item and every value drawn after buildItems.
Item makeBulkItem(int n, Random &rnd)
{
    Item it;
    const Dept &dept = kDepts[rnd.below(int(std::size(kDepts)))];
    const QString brand = QLatin1String(kBrands[rnd.below(int(std::size(kBrands)))]);
    const QStringList entry =
        QString::fromLatin1(dept.products[rnd.below(used(dept.products))]).split(QLatin1Char('|'));
    const QString product = entry.at(0);
    const QStringList sizes = entry.at(1).split(QLatin1Char(','));
    const QString size = sizes.at(rnd.below(int(sizes.size())));
    it.deptCode = QLatin1String(dept.code);
    // The stock code is the department plus n padded to five digits, e.g. HW00042. Codes are
    // unique because n is unique.
    it.stockCode = it.deptCode + digits(n, 5);
    it.desc1 = brand + QLatin1Char(' ') + product + QLatin1Char(' ') + size;
    if (it.deptCode == QLatin1String("PNT"))
        it.desc1 += QLatin1Char(' ') + QLatin1String(kColours[rnd.below(int(std::size(kColours)))]);
    // One item in seven (n = 3, 10, 17, ...) gets a lower-case description.
    if (n % 7 == 3)
        it.desc1 = it.desc1.toLower(); // typed by hand at some branch
    it.desc2 = brand;
    it.desc3 = QStringLiteral("Model %1-%2")
                   .arg(QLatin1String(dept.suppPrefix))
                   .arg(digits(rnd.below(10000), 4));
    // The barcode is 600 plus n in nine digits, so n = 42 gives 600000000042 plus its check digit.
    // The 601 prefix of insertAlternatives keeps alternative barcodes apart from these.
    it.barcode = ean(QStringLiteral("600") + digits(n, 9));
    it.supplier = QStringLiteral("C000") + QString::number(1 + rnd.below(8));
    it.suppCode = QLatin1String(dept.suppPrefix) + QLatin1Char('-') + brand.left(3) + digits(n, 6);
    // The tests run from the largest modulus down, so n = 100 becomes a 6-pack although it is also
    // divisible by 20, and n = 194 becomes a 12-pack.
    if (n % 97 == 0)
        it.units = 12;
    else if (n % 50 == 0)
        it.units = 6;
    else if (n % 20 == 0)
        it.units = 4;
    // Multi-packs read "6 PACK" and the like; single items take the drawn size as their pack size.
    it.packSize = it.units > 1 ? QStringLiteral("%1 PACK").arg(it.units) : size;
    if (n % 250 == 0)
        it.status = QStringLiteral("X");
    // Every 400th item becomes a kit with function 3 on top of any other flags.
    if (n % 400 == 0) {
        it.stockType = QStringLiteral("K");
        it.kitFunction = QStringLiteral("3");
    }
    if (n % 60 == 0)
        it.printLabel = QStringLiteral("N");
    if (n % 9 == 0)
        it.dcItem = QStringLiteral("Y");
    if (n % 13 == 0)
        it.express = QStringLiteral("Y");
    if (it.deptCode == QLatin1String("TIL")) {
        it.tileItem = QStringLiteral("Y");
        // Only FLOOR TILE and WALL TILE end in TILE and get a box area. Adhesive, grout and the
        // other tile products stay at 0, and this draw happens only for tile department items.
        it.sqmBox = product.endsWith(QLatin1String("TILE")) ? (rnd.below(2) ? 1.44 : 1.08) : 0;
    }
    // Only PVC PIPE allows one decimal in its quantity.
    if (it.deptCode == QLatin1String("PLB") && product == QLatin1String("PVC PIPE"))
        it.qtyDecimal = 1;
    // Gives a location such as C07-3: a letter A to L, a number 01 to 40 and a digit 1 to 6.
    it.binLocation = QStringLiteral("%1%2-%3")
                         .arg(QChar(QLatin1Char(char('A' + rnd.below(12)))))
                         .arg(digits(1 + rnd.below(40), 2))
                         .arg(1 + rnd.below(6));
    // The average runs from 0.0 to 49.9 in steps of one tenth.
    it.avgSalesQty = rnd.below(500) / 10.0;
    // The inner draw runs first and picks the range. One time in four the price runs from 5.99 to
    // 2504.99, otherwise from 5.99 to 304.99, always ending in .99.
    it.incl = (5 + rnd.below(rnd.below(4) == 0 ? 2500 : 300)) + 0.99;
    return it;
}

// Items are built in a fixed order, and barcodes are numbered by position. Inserting an item
// earlier in the list changes the barcodes of every later one, including SCANME's, and with it the
// stock code of the item that copies that barcode.
QVector<Item> fixedItems()
{
    QVector<Item> items;
    // 28 items are added, fewer than 64, so append never reallocates and each reference returned
    // by add stays valid while later items are added.
    items.reserve(64); // references handed out below stay valid
    const auto add = [&items](const char *code, const char *link, const char *desc,
                              double incl) -> Item & {
        Item it;
        it.stockCode = QLatin1String(code);
        it.linkCode = QLatin1String(link);
        it.desc1 = QLatin1String(desc);
        it.desc2 = QStringLiteral("LUMIVAR");
        it.desc3 = QStringLiteral("Demo item");
        it.incl = incl;
        it.deptCode = QStringLiteral("HW");
        it.supplier = QStringLiteral("C0001");
        it.binLocation = QStringLiteral("Z01-1");
        // The position is read before the append, so the first item gets 600900000001 with check
        // digit 4.
        it.barcode = ean(QStringLiteral("6009000") + digits(items.size() + 1, 5));
        // The supplier code uses the link code when there is one and the stock code otherwise,
        // e.g. LUM-PW100-1L.
        it.suppCode = QStringLiteral("LUM-") + QLatin1String(link[0] ? link : code);
        items.append(it);
        return items.last();
    };

    // A parent item and its linked items (same stock code, told apart by link code).
    {
        // The parent has type P and no prices. Its linked items share stock code PW100 and are
        // told apart in m_index only by their link code.
        Item &p = add("PW100", "", "WALL PAINT WHITE - CHOOSE A SIZE", 0);
        p.stockType = QStringLiteral("P");
        p.deptCode = QStringLiteral("PNT");
        p.prices = Item::None;
        Item &a = add("PW100", "PW100-1L", "WALL PAINT WHITE 1L", 89.99);
        a.deptCode = QStringLiteral("PNT");
        Item &b = add("PW100", "PW100-5L", "WALL PAINT WHITE 5L", 379.99);
        b.deptCode = QStringLiteral("PNT");
        Item &c = add("PW100", "PW100-4PK", "WALL PAINT WHITE 1L X 4", 329.99);
        c.deptCode = QStringLiteral("PNT");
        c.units = 4;
        c.packSize = QStringLiteral("4 PACK");
    }
    {
        Item &k = add("KIT001", "", "BRAAI STARTER KIT", 499.99);
        k.stockType = QStringLiteral("K");
        Item &k2 = add("KIT002", "", "TILING STARTER KIT", 649.99);
        // KIT002 keeps stock type S but has a kit function, while KIT001 is type K with none.
        k2.kitFunction = QStringLiteral("4");
        add("ARCH001", "", "DISCONTINUED GARDEN CHAIR", 199.99).status = QStringLiteral("X");
        for (const char *code : {"NOLBL1", "NOLBL2", "NOLBL3"})
            add(code, "", "BULK SAND 40KG BAG (NO LABEL)", 59.99).printLabel = QStringLiteral("N");
        // With units 0, Singles is written as N because only units above 1 give Y.
        add("UNITS0", "", "LOOSE SCREWS PER KG", 149.99).units = 0;
        add("UNITS1", "", "SINGLE AA BATTERY", 12.99);
        Item &u4 = add("UNITS4", "", "AA BATTERIES 4 PACK", 44.99);
        u4.units = 4;
        u4.packSize = QStringLiteral("4 PACK");
    }
    {
        // Scanning SCANME's barcode finds SCANME, not the item whose stock code it is.
        Item &s = add("SCANME", "", "SCAN TEST: BARCODE WINS", 10.99);
        // The new item's stock code is SCANME's barcode; QLatin1String converts it into the
        // QString stock code before the temporary byte array goes away.
        add(s.barcode.toLatin1().constData(), "", "SCAN TEST: STOCK CODE EQUALS A BARCODE", 11.99);
    }
    {
        // GRV 1234 later receives this item under a different, shorter typed description.
        Item &l = add("LONGDESC", "",
                      "EXTRA HEAVY DUTY GALVANISED STEEL WHEELBARROW 85 L PNEUMATIC", 1299.99);
        l.binLocation = QStringLiteral("YARD-B AISLE 12 BAY 04 XX");
        l.packSize = QStringLiteral("EACH");
        add("GLOVE01", "", "MEN'S LEATHER WORK GLOVES", 79.99);
        add("lower01", "", "garden gnome with fishing rod", 149.99);
    }
    add("NOPRICE", "", "ITEM WITHOUT A PRICE", 0).prices = Item::None;
    // Custom items get no generated rows; insertPrices writes their retail rows by hand and adds a
    // trade row for each.
    add("TWOPRICE", "", "TWO PRICES VALID TODAY", 100.00).prices = Item::Custom;
    add("EXPFIRST", "", "EXPIRED PRICE BEFORE OPEN-ENDED", 100.00).prices = Item::Custom;
    add("FROMBLNK", "", "PRICE WITHOUT A FROM DATE", 100.00).prices = Item::Custom;
    add("FUTURE", "", "PRICE STARTS NEXT WEEK", 100.00).prices = Item::Custom;
    // These three get their balance rows, or none, only from the hand-written part of
    // insertBalances, because their codes start in its done set.
    add("BALMULTI", "", "BALANCE IN TWO WAREHOUSES", 29.99).balanceKind = 1;
    add("BALNEG", "", "NEGATIVE BALANCE", 29.99).balanceKind = 1;
    add("BALNONE", "", "NO BALANCE ROWS", 29.99).balanceKind = 1;
    {
        Item &d = add("DRL001", "", "CORDLESS DRILL 18V", 1499.99);
        d.deptCode = QStringLiteral("TLS");
        Item &b = add("BOOT01", "", "SAFETY BOOT STEEL TOE", 449.99);
        // Variant SIZES marks this item's GRV lines as size items, and GRV 1235 carries size rows
        // for it.
        b.variant = QStringLiteral("SIZES");
    }
    return items;
}

// The GRVs, promotions and audit rows name generated items up to this number.
constexpr int kMinBulk = 60;

// Holds the item list, its lookup index and the one Random the whole main seed draws from.
class MainSeed
{
public:
    // Members are initialised in declaration order, m_db first, so w is bound to the same
    // database.
    MainSeed(SqliteFile &db, const Options &options)
        : m_db(db), w(db), rnd(options.seed), dates(options.today), m_options(options)
    {
    }

    // Everything runs in the one transaction begun here, and a failed begin returns before any row
    // is written. buildItems must come first, because item() and bulk() read m_items.
    bool run(QString *error)
    {
        if (!m_db.begin()) {
            if (error)
                *error = m_db.errorText();
            return false;
        }
        buildItems();
        // std::as_const keeps the range-for from detaching the implicitly shared vector.
        for (const Item &it : std::as_const(m_items))
            insertItem(it);
        insertPrices();
        insertBalances();
        insertAlternatives();
        insertCreditors();
        insertGrvs();
        insertPromotions();
        insertAudit();
        return finish(m_db, w, error);
    }

private:
    // The generated count is options.items minus the 28 fixed items, but never below kMinBulk: 500
    // items give 472 generated, and 10 give 60.
    void buildItems()
    {
        m_items = fixedItems();
        m_fixedCount = int(m_items.size());
        const int bulk = qMax(m_options.items - m_fixedCount, kMinBulk);
        m_items.reserve(m_fixedCount + bulk);
        for (int n = 1; n <= bulk; ++n)
            m_items.append(makeBulkItem(n, rnd));
        // The key is stock code, "|" and link code, e.g. "PW100|PW100-1L"; a fixed item without a
        // link is stored as "CODE|".
        for (int i = 0; i < m_items.size(); ++i)
            m_index.insert(m_items.at(i).stockCode + QLatin1Char('|') + m_items.at(i).linkCode, i);
    }

    const Item &item(const QString &code, const QString &link = QString()) const
    {
        return m_items.at(m_index.value(code + QLatin1Char('|') + link));
    }
    // The n-th generated item (1-based).
    const Item &bulk(int n) const { return m_items.at(m_fixedCount + n - 1); }

    // Cost is 68% of the tax-free price. For 89.99 that is 78.25 excl and cost 53.21, giving
    // LastCostIncl 61.19 and cost code HCAL. Average cost is 2% below last cost, and every item
    // goes under branch 01.
    void insertItem(const Item &it)
    {
        const double cost = round2(excl(it.incl) * 0.68);
        w.row("STKMaster", {{"CO", CO},
                            {"Branch", BR1},
                            {"StockCode", it.stockCode},
                            {"LinkCode", it.linkCode},
                            {"StockType", it.stockType},
                            {"Description1", it.desc1},
                            {"Description2", it.desc2},
                            {"Description3", it.desc3},
                            {"Barcode", it.barcode},
                            {"SuppCode", it.suppCode},
                            {"KitFunction", it.kitFunction},
                            {"Status", it.status},
                            {"Units", it.units},
                            {"PackSize", it.packSize},
                            {"DCItem", it.dcItem},
                            {"BinLocation", it.binLocation},
                            {"CostCode", costCode(cost)},
                            {"Express", it.express},
                            {"TileItem", it.tileItem},
                            {"SQMBox", it.sqmBox},
                            {"AvgSalesQty", it.avgSalesQty},
                            {"PrintLabel", it.printLabel},
                            {"Supplier", it.supplier},
                            {"DeptCode", it.deptCode},
                            {"LastCostExcl", cost},
                            {"LastCostIncl", round2(cost * 1.15)},
                            {"AvgCostExcl", round2(cost * 0.98)},
                            {"AvgCostIncl", round2(cost * 0.98 * 1.15)},
                            {"QtyDecimal", it.qtyDecimal},
                            {"Variant", it.variant},
                            {"Singles", it.units > 1 ? "Y" : "N"}});
    }

    // Markup is measured over cost and gross profit over the selling price. For 89.99 incl, 25.04
    // / 53.21 gives MUP 47.06 and 25.04 / 78.25 gives GP 32.00. A zero cost or price yields 0
    // instead of dividing by zero.
    void price(const Item &it, const char *code, double incl, const QString &from,
               const QString &to)
    {
        const double ex = excl(incl);
        const double cost = round2(excl(it.incl) * 0.68);
        const double mup = cost > 0 ? round2((ex - cost) / cost * 100) : 0;
        const double gp = ex > 0 ? round2((ex - cost) / ex * 100) : 0;
        w.row("STKPrice", {{"CO", CO},
                           {"Branch", BR1},
                           {"StockCode", it.stockCode},
                           {"LinkCode", it.linkCode},
                           {"PriceCode", code},
                           {"Excl", ex},
                           {"Incl", incl},
                           {"FromDate", from},
                           {"ToDate", to},
                           {"MUP", mup},
                           {"GP", gp},
                           {"DiscP", 0.0},
                           {"DiscV", 0.0},
                           {"MaxDiscP", 10.0},
                           {"MaxDiscV", round2(incl * 0.1)},
                           {"DefaultMUP", 47.0},
                           {"DefaultGP", 32.0},
                           {"PriceRule", "STD"},
                           {"Rounding", "0.99"}});
    }

    void insertPrices()
    {
        // Custom rows first: the order within one item is the order the server returns.
        price(item(QStringLiteral("TWOPRICE")), "01", 100.00, dates.day(-20), dates.day(20));
        price(item(QStringLiteral("TWOPRICE")), "01", 95.00, dates.day(-5), QString());
        price(item(QStringLiteral("EXPFIRST")), "01", 90.00, dates.day(-60), dates.day(-1));
        price(item(QStringLiteral("EXPFIRST")), "01", 100.00, dates.day(0), QString());
        price(item(QStringLiteral("FROMBLNK")), "01", 100.00, QString(), QString());
        price(item(QStringLiteral("FUTURE")), "01", 100.00, dates.day(7), QString());
        for (const char *code : {"TWOPRICE", "EXPFIRST", "FROMBLNK", "FUTURE"})
            price(item(QLatin1String(code)), "02", 89.99, dates.day(-100), QString());

        // n counts every item, skipped ones included, so the pattern follows list position. n = 10
        // gets an expired and a current retail row (10 % 5 == 0), a trade row at 90%, and a staff
        // row starting in 10 days (10 % 3 == 1).
        int n = 0;
        for (const Item &it : std::as_const(m_items)) {
            ++n;
            if (it.prices != Item::Normal)
                continue;
            const double trade = round2(it.incl * 0.9);
            const double staff = round2(it.incl * 0.8);
            if (n % 5 == 0) {
                price(it, "01", round2(it.incl * 0.9), dates.day(-400), dates.day(-31));
                price(it, "01", it.incl, dates.day(-30), QString());
            } else {
                // The single retail row starts 1 to 200 days back, depending on position.
                price(it, "01", it.incl, dates.day(-1 - n % 200), QString());
            }
            price(it, "02", trade, dates.day(-365), QString());
            // Staff prices cover three cases: a window from 10 days back to 20 ahead, a start 10
            // days ahead, or no dates at all.
            switch (n % 3) {
            case 0:
                price(it, "03", staff, dates.day(-10), dates.day(20));
                break;
            case 1:
                price(it, "03", staff, dates.day(10), QString());
                break;
            default:
                price(it, "03", staff, QString(), QString());
            }
        }
    }

    // The order quantities use four to seven draws, depending on which conditions hit. Elements of
    // a braced list are evaluated left to right, so the draw order is fixed.
    void balance(const Item &it, const char *wh, double onhand)
    {
        w.row("STKBalance", {{"CO", CO},
                             {"Branch", BR1},
                             {"StockCode", it.stockCode},
                             {"WH", wh},
                             {"Onhand", onhand},
                             {"PurOrder", double(rnd.below(4) == 0 ? rnd.between(6, 48) : 0)},
                             {"SalesOrder", double(rnd.below(8) == 0 ? rnd.between(1, 5) : 0)},
                             {"Dispatch", double(rnd.below(10) == 0 ? rnd.between(1, 3) : 0)},
                             {"Laybye", double(rnd.below(12) == 0 ? 1 : 0)}});
    }

    void insertBalances()
    {
        // BALMULTI holds stock in two warehouses, one amount fractional; BALNEG's single row is
        // negative.
        balance(item(QStringLiteral("BALMULTI")), "01", 10.0);
        balance(item(QStringLiteral("BALMULTI")), "02", 4.7);
        balance(item(QStringLiteral("BALNEG")), "01", -3.5);
        // Balances are kept per stock code, whatever the link code.
        QSet<QString> done = {QStringLiteral("BALMULTI"), QStringLiteral("BALNEG"),
                              QStringLiteral("BALNONE")};
        int n = 0;
        for (const Item &it : std::as_const(m_items)) {
            ++n;
            // Every 11th list position gets no balance. PW100's linked items are skipped because
            // the parent at position 1 already wrote PW100's row.
            if (done.contains(it.stockCode) || n % 11 == 0)
                continue;
            done.insert(it.stockCode);
            // Every 17th position gets a fractional on-hand of 0.0 to 39.9, the others a whole 0
            // to 149; every 3rd also gets warehouse 02 with 0 to 59.
            const double onhand = n % 17 == 0 ? rnd.below(400) / 10.0 : double(rnd.below(150));
            balance(it, "01", onhand);
            if (n % 3 == 0)
                balance(it, "02", double(rnd.below(60)));
        }
    }

    void insertAlternatives()
    {
        const auto altBarcode = [this](const Item &it, const QString &code) {
            w.row("STKAltBarCodes", {{"CO", CO},
                                     {"Branch", BR1},
                                     {"Barcode", code},
                                     {"StockCode", it.stockCode},
                                     {"LinkCode", it.linkCode}});
        };
        const auto altSupplier = [this](const Item &it, const QString &supplier,
                                        const QString &code) {
            w.row("STKAltSuppliers", {{"CO", CO},
                                      {"Branch", BR1},
                                      {"StockCode", it.stockCode},
                                      {"LinkCode", it.linkCode},
                                      {"Supplier", supplier},
                                      {"SuppCode", code}});
        };
        // Generated item 10 gets 601000000010 plus its check digit as its alternative barcode.
        altBarcode(item(QStringLiteral("PW100"), QStringLiteral("PW100-1L")),
                   ean(QStringLiteral("601900000001")));
        altSupplier(item(QStringLiteral("PW100"), QStringLiteral("PW100-5L")),
                    QStringLiteral("C0002"), QStringLiteral("DUR-PW5"));
        // Every 10th generated item gets an alternative barcode and every 25th an alternative
        // supplier C0007, so every 50th gets both.
        const int bulkCount = int(m_items.size()) - m_fixedCount;
        for (int n = 1; n <= bulkCount; ++n) {
            if (n % 10 == 0)
                altBarcode(bulk(n), ean(QStringLiteral("601") + digits(n, 9)));
            if (n % 25 == 0)
                altSupplier(bulk(n), QStringLiteral("C0007"),
                            QStringLiteral("ALT-") + digits(n, 6));
        }
    }

    void insertCreditors()
    {
        const char *const names[] = {"Duraco Paints (Pty) Ltd", "Homeline Distributors",
                                     "ProFix Fasteners",        "Sunvale Garden Supplies",
                                     "Tuffgrip Tools",          "Brightwell Electrical",
                                     "Karoo Tiles and Stone",   "Acme General Trading"};
        // Accounts C0001 to C0008 cover the range generated items draw their supplier from.
        // Odd-numbered accounts get GRVAutoGLOG Y, and C9999, used by GRV 777, has no row.
        for (int i = 0; i < 8; ++i)
            w.row("CRDMaster",
                  {{"CO", CO},
                   {"Branch", BR1},
                   {"Account", QStringLiteral("C000") + QString::number(i + 1)},
                   {"Name", names[i]},
                   {"BusAddress1", QStringLiteral("%1 Industrial Road").arg(10 + i * 7)},
                   {"BusAddress2", "Epping Industria"},
                   {"BusAddress3", "Cape Town"},
                   {"BusAddress4", "Western Cape"},
                   {"BusPostCode", "7460"},
                   {"GRVAutoGLOG", i % 2 == 0 ? "Y" : "N"}});
    }

    // The defaults give a plain delivered line with no free quantity, no discount and no return.
    struct Line {
        Line(const Item *i, double q, double f = 0, double d = 0, const char *r = "N",
             const QString &text = QString())
            : item(i), qty(q), free(f), discount(d), returnLine(r), desc(text)
        {
        }
        const Item *item;
        double qty, free, discount;
        const char *returnLine;
        QString desc; // empty: the item's description
    };

    // Each line is costed as in insertItem. Net is price times quantity less the discount, and tax
    // is 15% of net. Return lines ("Y") subtract from the totals, but their discount is still
    // added to the total discount.
    void grv(const QString &branch, const char *txtp, int no, const QString &account, int day,
             const QString &status, const QVector<Line> &lines, const char *taxIndicator = "E")
    {
        double totalExcl = 0, totalTax = 0, totalDisc = 0;
        int lineNo = 0;
        for (const Line &l : lines) {
            ++lineNo;
            const Item &it = *l.item;
            const double price = round2(excl(it.incl) * 0.68);
            // A negative discount, as on GRV 1234's fifth generated line, raises the net.
            const double net = round2(price * l.qty - l.discount);
            const double tax = round2(net * 0.15);
            const double sign = QLatin1String(l.returnLine) == QLatin1String("Y") ? -1 : 1;
            totalExcl += sign * net;
            totalTax += sign * tax;
            totalDisc += l.discount;
            // Case counts are truncated: a quantity of 12 gives 2 and 2.5 gives 0.
            w.row("STKGRVDetl", {{"CO", CO},
                                 {"Branch", branch},
                                 {"TxTp", txtp},
                                 {"GRVNo", no},
                                 {"LineNo", lineNo},
                                 {"StockCode", it.stockCode},
                                 {"LinkCode", it.linkCode},
                                 {"Description1", l.desc.isEmpty() ? it.desc1 : l.desc},
                                 {"Units", it.units},
                                 {"PackSize", it.packSize},
                                 {"RecvQty", l.qty},
                                 {"RecvFreeQty", l.free},
                                 {"RecvPrice", price},
                                 {"RecvDiscount", l.discount},
                                 {"RecvTax", tax},
                                 {"RecvTotal", round2(net + tax)},
                                 {"RecvDocCharges", 0.0},
                                 {"RecvDocDisc", 0.0},
                                 {"RecvCCYPrice", price},
                                 {"RecvCCYDiscount", l.discount},
                                 {"RecvCCYTax", tax},
                                 {"RecvCCYTotalIncl", round2(net + tax)},
                                 {"RecvCCYTotalExcl", net},
                                 {"GRVDate", dates.day(day)},
                                 // The supplier's own codes on the delivery note, not the item's.
                                 {"Barcode", ""},
                                 {"SuppCode", QStringLiteral("DN-") + it.stockCode.left(20)},
                                 {"ReturnLine", l.returnLine},
                                 {"RecvCases", int(l.qty / 6)},
                                 {"InvCases", int(l.qty / 6)},
                                 {"ScaleType", "N"},
                                 {"SizeItem", it.variant == QLatin1String("SIZES") ? "Y" : "N"}});
        }
        // The totals add up values already rounded per line and are rounded once more to clear
        // floating-point residue.
        totalExcl = round2(totalExcl);
        totalTax = round2(totalTax);
        // DocNo is 70000 plus the number (INV71234 for 1234), and the document is dated a day
        // before receipt. DocType is D for numbers divisible by three and T otherwise.
        w.row("STKGRVHead", {{"CO", CO},
                             {"Branch", branch},
                             {"TxTp", txtp},
                             {"GRVNo", no},
                             {"Account", account},
                             {"GRVDate", dates.day(day)},
                             {"DocNo", QStringLiteral("INV%1").arg(70000 + no)},
                             {"DocDate", dates.day(day - 1)},
                             {"DocType", no % 3 == 0 ? "D" : "T"},
                             {"DocReference", QStringLiteral("PO-%1").arg(digits(no, 6))},
                             {"DocTotalExcl", totalExcl},
                             {"DocTotalIncl", round2(totalExcl + totalTax)},
                             {"DocTax", totalTax},
                             {"OrderNo", QStringLiteral("ORD%1").arg(no)},
                             {"GRVStatus", status},
                             {"TaxIndicator", taxIndicator},
                             {"WH", "01"},
                             {"AuthDate", dates.day(day)},
                             {"AuthUser", "DEMO"},
                             {"GRVTotalExcl", totalExcl},
                             {"GRVTotalIncl", round2(totalExcl + totalTax)},
                             {"GRVTax", totalTax},
                             {"GRVDiscount", round2(totalDisc)},
                             {"CCYCode", "ZAR"},
                             {"CCYRate", 1.0}});
    }

    // The new price is the current incl times the factor, so 1.05 on 100.00 gives 105.00. The old
    // price is the item's current one, while markup and GP are fixed figures, not computed ones.
    void grvPrice(int no, const Item &it, const char *code, const char *desc, double factor)
    {
        const double incl = round2(it.incl * factor);
        const double oldIncl = it.incl;
        w.row("STKGRVDPrice", {{"CO", CO},
                               {"Branch", BR1},
                               {"TxTp", GRV},
                               {"GRVNo", no},
                               {"StockCode", it.stockCode},
                               {"LinkCode", it.linkCode},
                               {"PriceCode", code},
                               {"Description", desc},
                               {"Excl", excl(incl)},
                               {"Incl", incl},
                               {"MUP", 50.0},
                               {"GP", 33.33},
                               {"OldExcl", excl(oldIncl)},
                               {"OldIncl", oldIncl},
                               {"OldMUP", 47.0},
                               {"OldGP", 32.0}});
    }

    // DiscountIncl adds 15% to the discount, so 3.00 gives 3.45.
    void grvDiscount(int no, const Item &it, int seq, const char *desc, const char *type,
                     double value, double discount)
    {
        w.row("STKGRVDDisc", {{"CO", CO},
                              {"Branch", BR1},
                              {"GRVNo", no},
                              {"StockCode", it.stockCode},
                              {"LinkCode", it.linkCode},
                              {"SeqNo", seq},
                              {"Description", desc},
                              {"DiscType", type},
                              {"DiscValue", value},
                              {"Discount", discount},
                              {"DiscountIncl", round2(discount * 1.15)},
                              {"CCYTotal", discount},
                              {"CCYRate", 1.0}});
    }

    void insertGrvs()
    {
        // References into m_items stay valid, because the vector is not changed after buildItems.
        const Item &desc51 = item(QStringLiteral("LONGDESC"));
        // The GRV that walks the import and document paths.
        grv(BR1, "STKGRV", 1234, "C0001", -2, "P",
            {{&item(QStringLiteral("NOLBL1")), 6},
             {&item(QStringLiteral("NOLBL2")), 3},
             {&item(QStringLiteral("NOLBL3")), 2},
             {&bulk(1), 2.5, 1},
             {&bulk(2), 0.4},
             {&bulk(3), 12, 0, 5.00},
             {&bulk(4), 6, 0, 3.00},
             {&bulk(5), 4, 0, -2.00},
             {&bulk(6), 1, 0, 0, "Y"},
             {&desc51, 1, 0, 0, "N",
              QStringLiteral("EXTRA HEAVY DUTY GALVANISED WHEELBARROW 85L PNEUMAT")}});
        grvDiscount(1234, bulk(3), 1, "Trade discount", "P", 2.5, 3.00);
        grvDiscount(1234, bulk(3), 2, "Settlement discount", "V", 2.00, 2.00);
        grvPrice(1234, bulk(1), "01", "Retail", 1.05);
        grvPrice(1234, bulk(1), "02", "Trade", 0.95);
        grvPrice(1234, bulk(4), "01", "Retail", 1.10);

        // Serials, sizes and a linked item.
        const Item &drill = item(QStringLiteral("DRL001"));
        const Item &boot = item(QStringLiteral("BOOT01"));
        grv(BR1, "STKGRV", 1235, "C0005", -1, "O",
            {{&drill, 2},
             {&boot, 5},
             {&item(QStringLiteral("PW100"), QStringLiteral("PW100-1L")), 12},
             {&bulk(7), 24},
             {&bulk(8), 10}});
        for (int i = 1; i <= 2; ++i)
            w.row("STKGRVDSer", {{"CO", CO},
                                 {"Branch", BR1},
                                 {"TxTp", GRV},
                                 {"GRVNo", 1235},
                                 {"StockCode", drill.stockCode},
                                 {"LinkCode", drill.linkCode},
                                 {"LineNo", 1},
                                 {"SerialNo", QStringLiteral("DRL18V-2024-%1").arg(digits(i, 4))}});
        const double bootCost = round2(excl(boot.incl) * 0.68);
        // Sizes 8, 9 and 10 with 2 + 2 + 1 add up to the five boots received; their cost is worked
        // out as in insertItem.
        for (const auto &size : {std::pair<const char *, double>{"8", 2}, {"9", 2}, {"10", 1}})
            w.row("STKGRVDSizes", {{"CO", CO},
                                   {"Branch", BR1},
                                   {"TxTp", GRV},
                                   {"GRVNo", 1235},
                                   {"StockCode", boot.stockCode},
                                   {"LinkCode", boot.linkCode},
                                   {"SizeCode", size.first},
                                   {"Quantity", size.second},
                                   {"CostExcl", bootCost},
                                   {"CostIncl", round2(bootCost * 1.15)}});

        // Numbers for the browser's prefix search: 12, 120 and 1234 all start with "12".
        grv(BR1, "STKGRV", 12, "C0003", -90, "C", {{&bulk(1), 10}, {&bulk(2), 5}, {&bulk(3), 24}});
        // GRV 120 has tax indicator I; the other GRVs use the default E.
        grv(BR1, "STKGRV", 120, "C0001", -60, "C", {{&bulk(1), 6}, {&bulk(9), 12}}, "I");
        // One number under two accounts, and under another transaction type.
        grv(BR1, "STKGRV", 555, "C0002", -30, "V", {{&bulk(10), 3}});
        grv(BR1, "STKGRV", 555, "C0004", -29, "R", {{&bulk(11), 4}});
        // Number 1234 recurs under type STKRTN here and under branch 02 below.
        grv(BR1, "STKRTN", 1234, "C0005", -3, "P", {{&bulk(12), 1}});
        // A creditor without a CRDMaster row.
        grv(BR1, "STKGRV", 777, "C9999", -15, "W", {{&bulk(13), 8}});
        // Bellville's own GRV 1234; its stock branch is Salt River.
        grv(BR2, "STKGRV", 1234, "C0006", -4, "P", {{&bulk(14), 7}});

        // Ten random GRVs, 2001 to 2010, take the status letters in turn, and the tenth wraps back
        // to O. Accounts cycle C0001 to C0008 and then C0001 and C0002, with dates from 20 to 11
        // days back. Each GRV has 3 to 6 lines drawn from generated items 15 to 39, so one item
        // can appear on several lines.
        const char *const statuses = "OWPVRSTXC";
        for (int k = 0; k < 10; ++k) {
            QVector<Line> lines;
            const int count = 3 + rnd.below(4);
            for (int j = 0; j < count; ++j)
                lines.append({&bulk(15 + rnd.below(25)), double(1 + rnd.below(24))});
            grv(BR1, "STKGRV", 2001 + k, QStringLiteral("C000%1").arg(1 + k % 8), -20 + k,
                QString(QLatin1Char(statuses[k % 9])), lines);
        }
    }

    // The header is stamped three days before the start. Lines are priced at 85% of the current
    // incl, or 80% when the from-quantity is above one, so 100.00 gives 85.00 or 80.00.
    // Descriptions are cut to 50 characters.
    void promotion(int no, const char *desc, int from, int to,
                   const QVector<std::pair<const Item *, int>> &lines)
    {
        w.row("STKCprHdr", {{"CO", CO},
                            {"Branch", BR1},
                            {"CprNo", no},
                            {"Description", desc},
                            {"FromDate", dates.day(from)},
                            {"ToDate", dates.day(to)},
                            {"CPRTYPE", "STD"},
                            {"DTODATE", dates.day(from - 3)},
                            {"DTOTIME", "08:15:00"},
                            {"DTOUSER", "DEMO"},
                            {"DTOMACID", "00-1A-2B-3C-4D-5E"},
                            {"DEBCOMPANY", ""},
                            {"DEBBRANCH", ""}});
        for (const auto &l : lines) {
            const Item &it = *l.first;
            const double incl = round2(it.incl * (l.second > 1 ? 0.8 : 0.85));
            w.row("STKCprDet", {{"CO", CO},
                                {"Branch", BR1},
                                {"CprNo", no},
                                {"StockCode", it.stockCode},
                                {"LinkCode", it.linkCode},
                                {"Description1", it.desc1.left(50)},
                                {"PriceExcl", excl(incl)},
                                {"PriceIncl", incl},
                                {"FromQty", double(l.second)}});
        }
    }

    void insertPromotions()
    {
        // This local Item is not in m_items; promotion() reads it only during the call, so its
        // address is not kept.
        Item gone; // promoted, but no longer on the stock master
        gone.stockCode = QStringLiteral("GONE001");
        gone.desc1 = QStringLiteral("ITEM REMOVED FROM STOCK MASTER");
        gone.incl = 19.99;
        // Promotion 1 runs from 5 days ago to 25 days ahead, 2 ended 60 days ago, 3 starts in 10
        // days, and 12345 spans yesterday to tomorrow.
        promotion(1, "WINTER PAINT SPECIAL", -5, 25,
                  {{&item(QStringLiteral("PW100"), QStringLiteral("PW100-1L")), 1},
                   {&item(QStringLiteral("PW100"), QStringLiteral("PW100-5L")), 1},
                   {&bulk(16), 1},
                   {&bulk(17), 2},
                   {&bulk(18), 1},
                   {&gone, 1},
                   {&item(QStringLiteral("UNITS0")), 1},
                   {&item(QStringLiteral("UNITS4")), 3}});
        promotion(2, "SUMMER GARDEN SALE", -120, -60,
                  {{&bulk(19), 1}, {&bulk(20), 1}, {&bulk(21), 2}});
        promotion(3, "BUY 3 AND SAVE", 10, 40, {{&bulk(22), 3}, {&bulk(23), 3}});
        promotion(12345, "STAFF WEEKEND", -1, 1,
                  {{&bulk(24), 1}, {&item(QStringLiteral("GLOVE01")), 1}});
    }

    // The old price is 95% of the current one, written with two decimals, so 100.00 gives "PRICE
    // 01 CHANGED FROM 95.00 TO 100.00". Account is the item's supplier.
    void audit(const Item &it, const char *form, int day, const QString &time,
               const char *branch = "01")
    {
        const double oldIncl = round2(it.incl * 0.95);
        w.row("SYSAudit", {{"CO", CO},
                           {"Branch", branch},
                           {"ModCode", "STK"},
                           {"FormCode", form},
                           {"FieldDesc", "Selling price incl"},
                           {"Account", it.supplier},
                           {"StockCode", it.stockCode},
                           {"LinkCode", it.linkCode},
                           {"Description1", QStringLiteral("PRICE 01 CHANGED FROM %1 TO %2")
                                                .arg(oldIncl, 0, 'f', 2)
                                                .arg(it.incl, 0, 'f', 2)},
                           {"DTODATE", dates.day(day)},
                           {"DTOTIME", time}});
    }

    void insertAudit()
    {
        const char *const forms[] = {"STKSPA", "STKSPU", "STKPRC"};
        const int days[] = {0, 0, -1, -2, -7};
        // Writes 30 rows for generated items 25 to 54. Hour 8 + k % 9 and minute 7k mod 60 give
        // "08:00:00" for k = 0 and "13:35:00" for k = 5; forms and days cycle with k % 3 and k %
        // 5.
        for (int k = 0; k < 30; ++k) {
            const QString time =
                QStringLiteral("%1:%2:00").arg(digits(8 + k % 9, 2), digits((k * 7) % 60, 2));
            audit(bulk(25 + k), forms[k % 3], days[k % 5], time);
        }
        // Two rows of one item that differ only in the time of day.
        audit(bulk(55), "STKSPA", 0, QStringLiteral("10:15:00"));
        audit(bulk(55), "STKSPA", 0, QStringLiteral("14:30:00"));
        audit(item(QStringLiteral("PW100"), QStringLiteral("PW100-4PK")), "STKPRC", 0,
              QStringLiteral("11:00:00"));
        audit(bulk(2), "STKMST", 0, QStringLiteral("09:30:00")); // another form: not a price change
        // A second local item of the same code as the promoted one, read only during the audit
        // call.
        Item gone;
        gone.stockCode = QStringLiteral("GONE001");
        gone.incl = 19.99;
        audit(gone, "STKSPA", 0, QStringLiteral("12:00:00"));
        // A time the server cannot read, kept at head office so the demo's imports run.
        audit(bulk(3), "STKSPA", 0, QStringLiteral("99:99:99"), "99");
    }

    SqliteFile &m_db;
    Writer w;
    Random rnd;
    Dates dates;
    Options m_options;
    QVector<Item> m_items;
    // Maps "stock|link" keys to positions in m_items.
    QHash<QString, int> m_index;
    int m_fixedCount = 0;
};

// Opens or creates the file, turns off synchronous writes, runs the schema script, and seeds only
// when options.demo is set. On failure the caller deletes the file.
bool buildFile(const QString &file, const QString &script, const Options &options, bool till,
               QString *error)
{
    SqliteFile db;
    // A half-built file is deleted anyway, so nothing needs syncing before the rename.
    if (!db.open(file) || !db.exec(QStringLiteral("PRAGMA synchronous = OFF")) ||
        !db.execFile(script)) {
        if (error)
            *error = db.errorText();
        return false;
    }
    if (!options.demo)
        return true;
    // The flag picks which of the two seeds fills this file.
    return till ? seedTill(db, options, error) : seedMain(db, options, error);
}

} // namespace

// Every till routine writes through one Writer in one transaction. The report templates share it,
// so one bad JSON file rolls back the whole till seed.
bool seedTill(SqliteFile &till, const Options &options, QString *error)
{
    if (!till.begin()) {
        if (error)
            *error = till.errorText();
        return false;
    }
    Writer w(till);
    const Dates dates(options.today);
    seedUsers(w);
    seedCompany(w);
    seedPeriods(w, dates);
    seedParameters(w);
    seedCodes(w);
    seedDebtors(w, dates);
    seedImages(w);
    seedCatalogue(w);
    seedReportTemplates(till, w, options.reportsDir);
    return finish(till, w, error);
}

// The temporary MainSeed lives only for the run call.
bool seedMain(SqliteFile &main, const Options &options, QString *error)
{
    return MainSeed(main, options).run(error);
}

// Returns the number of files loaded, or -1 with the reason. Rows of the same name are replaced,
// and the whole load is one transaction, so one bad file leaves the table as it was.
int loadReportTemplates(const QString &tillFile, const QString &reportsDir, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return -1;
    };
    if (!QFileInfo(tillFile).isFile())
        return fail(QStringLiteral("%1 does not exist.").arg(tillFile));
    if (!QFileInfo(reportsDir).isDir())
        return fail(QStringLiteral("%1 is not a folder.").arg(reportsDir));
    SqliteFile till;
    if (!till.open(tillFile) || !till.begin())
        return fail(till.errorText());
    Writer w(till);
    const int loaded = seedReportTemplates(till, w, reportsDir, true);
    if (!finish(till, w, error))
        return -1;
    return loaded;
}

// Refuses to overwrite either file. The same-file test compares absolute paths, so "a/x.db" and
// "./a/x.db" count as one file.
bool createDatabases(const QString &tillFile, const QString &mainFile, const QString &schemaDir,
                     const Options &options, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    for (const QString &file : {tillFile, mainFile})
        if (QFileInfo::exists(file))
            return fail(QStringLiteral("%1 already exists; it is left as it is.").arg(file));
    if (QFileInfo(tillFile).absoluteFilePath() == QFileInfo(mainFile).absoluteFilePath())
        return fail(QStringLiteral("The till and main databases need two different files."));

    // Built under a temporary name and renamed at the end, so a failure leaves nothing.
    const QString tillPart = tillFile + QStringLiteral(".part");
    const QString mainPart = mainFile + QStringLiteral(".part");
    const auto cleanUp = [&] {
        QFile::remove(tillPart);
        QFile::remove(mainPart);
    };
    // Leftover .part files from an earlier interrupted run are removed, so they are not reused.
    cleanUp();
    // mkpath creates any missing parent folders and also succeeds when they already exist.
    for (const QString &file : {tillFile, mainFile})
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            return fail(QStringLiteral("Cannot create the folder of %1").arg(file));

    QString why;
    const QDir schema(schemaDir);
    // The till database is built first, then the main one; either failure removes both parts.
    if (!buildFile(tillPart, schema.filePath(QStringLiteral("till.sql")), options, true, &why)) {
        cleanUp();
        return fail(QStringLiteral("Till database: %1").arg(why));
    }
    if (!buildFile(mainPart, schema.filePath(QStringLiteral("main.sql")), options, false, &why)) {
        cleanUp();
        return fail(QStringLiteral("Main database: %1").arg(why));
    }
    if (!QFile::rename(tillPart, tillFile)) {
        cleanUp();
        return fail(QStringLiteral("Cannot write %1").arg(tillFile));
    }
    // If the second rename fails, the already renamed till file is deleted so that neither
    // database is left behind.
    if (!QFile::rename(mainPart, mainFile)) {
        QFile::remove(tillFile);
        cleanUp();
        return fail(QStringLiteral("Cannot write %1").arg(mainFile));
    }
    return true;
}

} // namespace DemoSeed
