#pragma once

#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class RecordSource;

// The script host of one report run: a QJSEngine holding the pipelines as
// objects (SQL01.Incl01), the report variables (vars.X), the page (page.no,
// page.count), the print start (now), the helper fmt(value, format) and the
// registered functions. Scripts are compiled once per layout; each record is
// bound once per row.
class ReportScript
{
public:
    // One value computed by a program: `expr` is evaluated only when the
    // value at `guard` (an earlier slot, or -1 for none) is true. `boolean`
    // turns the result into true/false.
    struct Slot {
        QString expr;
        QString where; // for error texts: "bands.detail.elements[2] (visible)"
        int guard = -1;
        bool boolean = false;
    };

    ReportScript(const QString &reportName, const QStringList &pipelines);
    ~ReportScript();

    // The fields of each pipeline that `scripts` read as Pipeline.Field;
    // only these are bound per row.
    void noteScripts(const QStringList &scripts);

    // Compiles statements followed by the slotList into one function; returns
    // its id. Throws ReportError on a syntax error.
    int compile(const QString &where, const QString &statements, const QVector<Slot> &slotList);
    // Runs a compiled program; the slot values go to `values`. Throws
    // ReportError on a script error.
    void run(int program, QVector<QJSValue> *values);
    // Runs a single statement block once (variable initialisation).
    QJSValue evaluate(const QString &where, const QString &script);

    // Makes `row` of `source` the current record of `pipeline`; a null source
    // or a row out of range gives empty texts.
    void bindRow(const QString &pipeline, const RecordSource *source, int row);
    void setPage(int no, int count);
    QJSValue vars();
    QJSEngine &engine() { return m_engine; }

    // Pipeline.Field names that a script reads, outside its quoted texts;
    // `at` is where the pipeline name starts.
    struct FieldRef {
        int at = 0;
        QString pipeline, field;
    };
    static QVector<FieldRef> fieldRefs(const QString &script);
    // A pipeline of this run by its name in any case; empty when none.
    QString pipelineOf(const QString &name) const;

    // Texts that read the page count (page.count) need a second pass.
    static bool readsPageCount(const QString &script);
    // "SQL01.Name" alone (pipeline and field), nothing else.
    static bool isPlainField(const QString &expr, QString *pipeline, QString *field);

private:
    struct Binder {
        QStringList fields;
        QJSValue fn;
        QJSValue object; // the pipeline's global object
        const RecordSource *source = nullptr;
        QVector<int> columns;
    };
    struct Program {
        QJSValue fn;
        QVector<Slot> slotList;
        QString where;
        int firstSlotLine = 0;
    };
    [[noreturn]] void fail(const QString &where, const QJSValue &error) const;
    Binder &binder(const QString &pipeline);
    // The script with its pipeline names spelt as the run's.
    QString canonical(const QString &script) const;

    QString m_report;
    QJSEngine m_engine;
    std::unique_ptr<QObject> m_bridge;
    QJSValue m_page;
    QJSValue m_vars;
    QSet<QString> m_pipelines;
    QHash<QString, QString> m_lower;        // lower-case pipeline name -> the run's
    QHash<QString, QSet<QString>> m_fields; // pipeline -> fields read by scripts
    QHash<QString, Binder> m_binders;
    QVector<Program> m_programs;
};
