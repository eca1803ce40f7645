/*
 * Runs the report's JavaScript in one engine. The constructor installs wrappers for registered
 * native functions and fmt, which forward to a bridge object, and adds the page, vars and now
 * globals and one object per pipeline. Field references such as SQL01.Name or SQL01['Name'] are
 * found with quoted texts and comments blanked, respelled as the pipeline is registered, and
 * gathered per pipeline by noteScripts. compile turns a band's statements and value expressions
 * into one function returning an array, run calls it, and bindRow first copies a record into the
 * pipeline object through a generated setter.
 */
#include "platform/report/ReportScript.h"

#include "platform/machine/Clock.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportText.h"

#include <QDateTime>
#include <QJSValueIterator>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace
{

const QRegularExpression &fieldRefPattern()
{
    // The name must not follow a word character, $ or a dot, so in a.b.c only a.b is taken, and in
    // x.a.b only x.a.
    static const QRegularExpression re(
        QStringLiteral("(?<![\\w$.])([A-Za-z_$][\\w$]*)\\s*\\.\\s*([A-Za-z_$][\\w$]*)"));
    return re;
}

// The script with its quoted texts and comments blanked (same length), so
// that a name inside a text is not taken for a field.
QString codeOnly(const QString &script)
{
    // Quote characters stay and only what lies between them is blanked; a backslash blanks itself
    // and the character it escapes, so an escaped quote does not end the text. An unclosed text or
    // block comment is blanked to the end, and the newline ending a line comment stays.
    QString out = script;
    const int n = int(out.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n && out.at(j) != c) {
                if (out.at(j) == QLatin1Char('\\'))
                    out[j++] = QLatin1Char(' ');
                if (j < n)
                    out[j++] = QLatin1Char(' ');
            }
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && out.at(i + 1) == QLatin1Char('/')) {
            while (i < n && out.at(i) != QLatin1Char('\n'))
                out[i++] = QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && i + 1 < n && out.at(i + 1) == QLatin1Char('*')) {
            while (i < n && !(out.at(i) == QLatin1Char('*') && i + 1 < n &&
                              out.at(i + 1) == QLatin1Char('/')))
                out[i++] = QLatin1Char(' ');
            if (i + 1 < n) {
                out[i] = out[i + 1] = QLatin1Char(' ');
                ++i;
            }
        }
    }
    return out;
}

bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_$][\\w$]*$"));
    return re.match(s).hasMatch();
}

// Escapes only double quotes and backslashes; the names it gets come from the bracket pattern in
// fieldRefs, which admits no quote, backslash or newline.
QString jsQuoted(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QJSValue toScript(const QVariant &v)
{
    // A null value of any type reaches scripts as empty text, checked before the numeric case so a
    // null number is not 0; byte arrays are empty text too, and other types their formatted text.
    if (v.isNull())
        return QJSValue(QString());
    if (ReportText::isNumericType(v.typeId()))
        return QJSValue(v.toDouble());
    switch (v.typeId()) {
    case QMetaType::QString:
        return QJSValue(v.toString());
    case QMetaType::Bool:
        return QJSValue(v.toBool());
    case QMetaType::QByteArray:
        return QJSValue(QString());
    default:
        return QJSValue(ReportText::formatValue(v));
    }
}

} // namespace

// The one native object that scripts reach: registered functions and fmt().
class ReportScriptBridge : public QObject
{
    Q_OBJECT
public:
    ReportScriptBridge(QJSEngine *engine, QList<ReportFunction> functions)
        : m_engine(engine), m_functions(std::move(functions))
    {
    }

    Q_INVOKABLE QJSValue call(int index, const QJSValue &args)
    {
        // An index with no function gives undefined, as does a function with neither callback.
        if (index < 0 || index >= m_functions.size())
            return QJSValue();
        const ReportFunction &f = m_functions.at(index);
        try {
            if (f.jsCall) {
                QJSValueList list;
                // jsCall gets the arguments as script values one by one; call gets them converted
                // to variants.
                const int n = args.property(QStringLiteral("length")).toInt();
                for (int i = 0; i < n; ++i)
                    list << args.property(quint32(i));
                return f.jsCall(list);
            }
            if (f.call) {
                const QVariantList list = args.toVariant().toList();
                return m_engine->toScriptValue(f.call(list));
            }
        } catch (const std::exception &e) {
            // A C++ exception becomes a script error named after the function, so run reports it
            // as the failing slot's error.
            m_engine->throwError(QStringLiteral("%1: %2").arg(f.name, QString::fromUtf8(e.what())));
        }
        return QJSValue();
    }

    Q_INVOKABLE QString fmt(const QJSValue &value, const QString &format)
    {
        // Dispatches on the script type, so numbers, dates and booleans keep their own formatting;
        // null and undefined give empty text, anything else is formatted as its text.
        if (value.isNumber())
            return ReportText::formatNumber(value.toNumber(), format);
        if (value.isDate())
            return ReportText::formatValue(value.toDateTime(), format);
        if (value.isBool())
            return ReportText::formatValue(value.toBool(), format);
        if (value.isNull() || value.isUndefined())
            return QString();
        return ReportText::formatValue(value.toString(), format);
    }

private:
    QJSEngine *m_engine;
    QList<ReportFunction> m_functions;
};

ReportScript::ReportScript(const QString &reportName, const QStringList &pipelines)
    : m_report(reportName)
{
    // Registered functions: the last registration of a name wins.
    QList<ReportFunction> functions;
    // Keeps the place of a name's first registration and the content of its last; names that are
    // not identifiers are skipped because they are pasted into the generated source below.
    QHash<QString, int> byName;
    for (const ReportFunction &f : ReportFunctions::registered()) {
        if (!isIdentifier(f.name))
            continue;
        if (byName.contains(f.name))
            functions[byName.value(f.name)] = f;
        else {
            byName.insert(f.name, int(functions.size()));
            functions.append(f);
        }
    }
    auto *bridge = new ReportScriptBridge(&m_engine, functions);
    m_bridge.reset(bridge);
    // The engine must not delete the bridge when it collects garbage; m_bridge owns it.
    QJSEngine::setObjectOwnership(bridge, QJSEngine::CppOwnership);
    QJSValue global = m_engine.globalObject();
    const QJSValue b = m_engine.newQObject(bridge);
    global.setProperty(QStringLiteral("__lvq"), b);

    // A factory returning a table of wrappers: each registered name becomes a function passing its
    // index and its arguments, made a real array, to the bridge. fmt is set first, so a registered
    // fmt replaces it; the page, vars, now and pipeline globals set later replace any wrapper of
    // the same name.
    QString defs = QStringLiteral("(function(b) { var f = {};\n"
                                  "f.fmt = function(v, fm) { return b.fmt(v, fm); };\n");
    for (int i = 0; i < functions.size(); ++i)
        defs += QStringLiteral("f.%1 = function() { return b.call(%2, "
                               "Array.prototype.slice.call(arguments)); };\n")
                    .arg(functions.at(i).name)
                    .arg(i);
    defs += QStringLiteral("return f; })");
    const QJSValue table = m_engine.evaluate(defs).call({b});
    QJSValueIterator it(table);
    while (it.hasNext()) {
        it.next();
        global.setProperty(it.name(), it.value());
    }

    // The same object stays in m_page, so setPage changes what every script sees without setting
    // the global again.
    m_page = m_engine.newObject();
    m_page.setProperty(QStringLiteral("no"), 1);
    m_page.setProperty(QStringLiteral("count"), 0);
    global.setProperty(QStringLiteral("page"), m_page);
    m_vars = m_engine.newObject();
    global.setProperty(QStringLiteral("vars"), m_vars);
    // Read once, so every script of the report sees the same time.
    global.setProperty(QStringLiteral("now"), m_engine.toScriptValue(Clock::now()));
    for (const QString &p : pipelines) {
        if (!isIdentifier(p) || m_pipelines.contains(p))
            continue;
        m_pipelines.insert(p);
        // Lookups ignore case; of names differing only in case, the last one listed is the one
        // found.
        m_lower.insert(p.toLower(), p);
        global.setProperty(p, m_engine.newObject());
    }
}

ReportScript::~ReportScript()
{
    // Released in the body, which runs before any member is destroyed, so these script values go
    // before the engine whatever the order of the members.
    m_programs.clear();
    m_binders.clear();
}

QVector<ReportScript::FieldRef> ReportScript::fieldRefs(const QString &script)
{
    QVector<FieldRef> refs;
    const QString code = codeOnly(script);
    auto it = fieldRefPattern().globalMatch(code);
    while (it.hasNext()) {
        const auto m = it.next();
        refs.append({int(m.capturedStart(1)), m.captured(1), m.captured(2)});
    }
    // SQL01['Description1'] is the same field as SQL01.Description1: read
    // from the script itself, as the name is a quoted text, when the
    // pipeline's name stands in the code (not inside a text or comment)
    static const QRegularExpression bracket(QStringLiteral(
        "(?<![\\w$.])([A-Za-z_$][\\w$]*)\\s*\\[\\s*(['\"])([^'\"\\\\\\n]+)\\2\\s*\\]"));
    // Matched on the original script, since codeOnly blanks the quoted name; a match counts only
    // when the pipeline name and the opening quote are still there in the blanked code, that is,
    // not inside a text or comment.
    auto b = bracket.globalMatch(script);
    while (b.hasNext()) {
        const auto m = b.next();
        const int at = int(m.capturedStart(1));
        if (QStringView(code).mid(at, m.capturedLength(1)) != m.capturedView(1) ||
            code.at(int(m.capturedStart(2))) != m.captured(2).at(0))
            continue;
        refs.append({at, m.captured(1), m.captured(3)});
    }
    // Ordered by position, so canonical can rewrite from the end.
    std::sort(refs.begin(), refs.end(),
              [](const FieldRef &a, const FieldRef &b) { return a.at < b.at; });
    return refs;
}

QString ReportScript::pipelineOf(const QString &name) const
{
    return m_lower.value(name.toLower());
}

QString ReportScript::canonical(const QString &script) const
{
    QString out = script;
    const QVector<FieldRef> refs = fieldRefs(script);
    // From the last reference to the first, so a replacement cannot shift offsets still to come;
    // unknown names and names already spelled as registered stay: sql01.Name becomes SQL01.Name
    // when SQL01 is a pipeline.
    for (auto r = refs.crbegin(); r != refs.crend(); ++r) {
        const QString p = pipelineOf(r->pipeline);
        if (!p.isEmpty() && p != r->pipeline)
            out.replace(r->at, int(r->pipeline.size()), p);
    }
    return out;
}

void ReportScript::noteScripts(const QStringList &scripts)
{
    // Must see every script before a pipeline's first bindRow: its binder is built once from the
    // fields noted by then.
    for (const QString &s : scripts)
        for (const FieldRef &r : fieldRefs(s)) {
            const QString p = pipelineOf(r.pipeline);
            if (!p.isEmpty())
                m_fields[p].insert(r.field);
        }
}

bool ReportScript::readsPageCount(const QString &script)
{
    // Matched on the raw script, so a mention inside a text or comment counts too.
    static const QRegularExpression re(QStringLiteral("\\bpage\\s*\\.\\s*count\\b"));
    return re.match(script).hasMatch();
}

bool ReportScript::isPlainField(const QString &expr, QString *pipeline, QString *field)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_$][\\w$]*)\\s*\\.\\s*([A-Za-z_$][\\w$]*)\\s*$"));
    const auto m = re.match(expr);
    // page and vars are script objects, not pipelines; any other name passes, whether it is a
    // pipeline or not.
    if (!m.hasMatch() || m.captured(1) == QLatin1String("page") ||
        m.captured(1) == QLatin1String("vars"))
        return false;
    if (pipeline)
        *pipeline = m.captured(1);
    if (field)
        *field = m.captured(2);
    return true;
}

void ReportScript::fail(const QString &where, const QJSValue &error) const
{
    throw ReportError(
        QStringLiteral("Report \"%1\": %2: %3").arg(m_report, where, error.toString()), where);
}

int ReportScript::compile(const QString &where, const QString &statements,
                          const QVector<Slot> &slotList)
{
    QString src = QStringLiteral("(function() {\n");
    int line = 2;
    if (!statements.trimmed().isEmpty()) {
        src += canonical(statements) + QStringLiteral("\n");
        line += int(statements.count(QLatin1Char('\n'))) + 1;
    }
    src += QStringLiteral("var __r = [];\n");
    ++line;
    Program p;
    p.where = where;
    p.slotList = slotList;
    p.firstSlotLine = line;
    for (int i = 0; i < slotList.size(); ++i) {
        const Slot &s = slotList.at(i);
        // One slot per line, so an error's line number tells which one failed.
        QString e = canonical(s.expr);
        e.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Boolean slots are coerced with !! so they yield true or false.
        QString value = s.boolean ? QStringLiteral("!!(%1)").arg(e) : QStringLiteral("(%1)").arg(e);
        // A guarded slot is evaluated only when the slot at guard is truthy, else it is null; the
        // guard must come earlier, as a later slot is still undefined here and gives null.
        if (s.guard >= 0)
            src +=
                QStringLiteral("__r[%1] = __r[%2] ? %3 : null;\n").arg(i).arg(s.guard).arg(value);
        else
            src += QStringLiteral("__r[%1] = %2;\n").arg(i).arg(value);
    }
    src += QStringLiteral("return __r; })");
    p.fn = m_engine.evaluate(src, m_report);
    // The error's line maps back to the slot on it; a line outside the slots is blamed on the
    // statements, as onPrint.
    if (p.fn.isError()) {
        const int l = p.fn.property(QStringLiteral("lineNumber")).toInt();
        const int slot = l - p.firstSlotLine;
        fail(slot >= 0 && slot < slotList.size() ? slotList.at(slot).where
                                                 : where + QStringLiteral(" (onPrint)"),
             p.fn);
    }
    m_programs.append(p);
    return int(m_programs.size()) - 1;
}

void ReportScript::run(int program, QVector<QJSValue> *values)
{
    const Program &p = m_programs.at(program);
    const QJSValue r = p.fn.call();
    if (r.isError()) {
        const int l = r.property(QStringLiteral("lineNumber")).toInt();
        const int slot = l - p.firstSlotLine;
        fail(slot >= 0 && slot < p.slotList.size() ? p.slotList.at(slot).where
                                                   : p.where + QStringLiteral(" (onPrint)"),
             r);
    }
    // One value per slot, read from the returned array by index.
    values->resize(p.slotList.size());
    for (int i = 0; i < p.slotList.size(); ++i)
        (*values)[i] = r.property(quint32(i));
}

QJSValue ReportScript::evaluate(const QString &where, const QString &script)
{
    // A one-off script with field names respelled as registered; errors are not mapped to slots.
    const QJSValue r = m_engine.evaluate(canonical(script), m_report);
    if (r.isError())
        fail(where, r);
    return r;
}

ReportScript::Binder &ReportScript::binder(const QString &pipeline)
{
    auto it = m_binders.find(pipeline);
    if (it != m_binders.end())
        return *it;
    Binder b;
    const QSet<QString> fields = m_fields.value(pipeline);
    // Sorted, so each argument stays tied to one field for the binder's life. For fields Name and
    // Unit price the setter is (function(o, a0, a1) { o.Name = a0; o["Unit price"] = a1; }).
    b.fields = QStringList(fields.begin(), fields.end());
    b.fields.sort();
    QString src = QStringLiteral("(function(o");
    for (int i = 0; i < b.fields.size(); ++i)
        src += QStringLiteral(", a%1").arg(i);
    src += QStringLiteral(") {");
    // names read in brackets need not be identifiers
    for (int i = 0; i < b.fields.size(); ++i)
        src += isIdentifier(b.fields.at(i))
                   ? QStringLiteral(" o.%1 = a%2;").arg(b.fields.at(i)).arg(i)
                   : QStringLiteral(" o[%1] = a%2;").arg(jsQuoted(b.fields.at(i))).arg(i);
    src += QStringLiteral(" })");
    b.fn = m_engine.evaluate(src);
    return *m_binders.insert(pipeline, b);
}

void ReportScript::bindRow(const QString &pipeline, const RecordSource *source, int row)
{
    if (!m_pipelines.contains(pipeline))
        return;
    Binder &b = binder(pipeline);
    if (b.fields.isEmpty())
        return;
    // Column indexes are looked up once per source; a field the source lacks gets -1 and then
    // empty text.
    if (b.source != source || b.columns.isEmpty()) {
        b.source = source;
        b.columns.clear();
        for (const QString &f : b.fields)
            b.columns << (source ? source->fieldIndex(f) : -1);
    }
    // The pipeline object made in the constructor, fetched once.
    if (b.object.isUndefined())
        b.object = m_engine.globalObject().property(pipeline);
    QJSValueList args;
    args.reserve(b.fields.size() + 1);
    args << b.object;
    // With no source or a row out of range, every bound field is set to empty text rather than
    // left at the previous record's value.
    const bool valid = source && row >= 0 && row < source->rowCount();
    for (int c : b.columns)
        args << (valid && c >= 0 ? toScript(source->value(row, c)) : QJSValue(QString()));
    // One call sets all fields, instead of one property write per field.
    b.fn.call(args);
}

void ReportScript::setPage(int no, int count)
{
    m_page.setProperty(QStringLiteral("no"), no);
    m_page.setProperty(QStringLiteral("count"), count);
}

QJSValue ReportScript::vars()
{
    return m_vars;
}

#include "ReportScript.moc"
