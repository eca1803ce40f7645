// Reads layouts of 1 000, 10 000 and 20 000 elements (the most the reader
// takes) and reports the time each took and the time an element, which
// stays flat while reading is linear:  bench_layout_load [runs]
#include "platform/report/ReportLayout.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// A detail band of `count` elements of the kinds a label has.
QByteArray layoutOf(int count)
{
    const QByteArray kinds[] = {
        "{\"type\":\"field\",\"field\":\"SQL01.Description1\",\"minSize\":5,\"wrap\":true,",
        "{\"type\":\"expr\",\"expr\":\"'R ' + fmt(SQL01.Incl01, '#,0.00')\","
        "\"font\":{\"size\":14,\"bold\":true},",
        "{\"type\":\"barcode\",\"symbology\":\"EAN13\",\"field\":\"SQL01.Barcode\",",
        "{\"type\":\"line\",\"lineWidth\":0.3,"};
    QByteArray b = "{\"format\":\"lvq-report/1\",\"name\":\"BIG\",\"bands\":{\"detail\":"
                   "{\"height\":36,\"elements\":[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            b += ',';
        b += kinds[i % 4];
        b += "\"x\":" + QByteArray::number(i % 60) + ",\"y\":" + QByteArray::number(i % 30) +
             ",\"w\":10,\"h\":5}";
    }
    return b + "]}}}";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    for (int count : {1000, 10000, 20000}) {
        const QByteArray json = layoutOf(count);
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            const ReportLayout l = ReportFormat::parse(json, QStringLiteral("BIG"));
            ms.push_back(timer.nsecsElapsed() / 1e6);
            if (l.detail.elements.size() != count)
                return 1;
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        std::printf("%d elements, %.2f MB: %.1f ms (median of %d), %.2f us an element\n", count,
                    json.size() / 1048576.0, median, runs, median * 1000 / count);
    }
    return 0;
}
