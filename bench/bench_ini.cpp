// Reading config.ini: a settings file that grew to many keys (by hand or by another program)
// must still be read in a moment, so the time has to grow in step with the number of keys.
#include "u.IniFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A config.ini of the usual two sections, with `keys` extra keys spread over [Form] and a third
// section, and the keys the planner reads at the very end.
QString WriteLargeIni(const QTemporaryDir& dir, int keys) {
    QByteArray text = "[Form]\r\n";
    for (int i = 0; i < keys / 2; ++i)
        text += "Extra" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    text += "Top=222\r\nLeft=429\r\nHeight=601\r\nWidth=1070\r\nIntMax=0\r\n[Other]\r\n";
    for (int i = keys / 2; i < keys; ++i) text += "Key" + QByteArray::number(i) + "=value\r\n";
    text += "[Preferences]\r\nMinPmtAllowed=25\r\nThemeStyle=0\r\n";
    const QString path = dir.filePath("config.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
    return path;
}

// Runs `step` on a config.ini of state.range(0) extra keys, once per benchmark iteration.
template <typename Step>
void OnLargeIni(benchmark::State& state, Step step) {
    QTemporaryDir dir;
    const QString path = WriteLargeIni(dir, int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    for (auto _ : state) step(path);
    state.SetComplexityN(state.range(0));
}

void BM_ReadLargeIni(benchmark::State& state) {
    OnLargeIni(state, [](const QString& path) {
        TIniFile ini(path);
        benchmark::DoNotOptimize(ini.ReadInteger("Form", "Width", 0));
        benchmark::DoNotOptimize(ini.ReadInteger("Preferences", "ThemeStyle", 0));
    });
}
BENCHMARK(BM_ReadLargeIni)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The close of the main window: read, change the geometry and write the whole file back.
void BM_RewriteLargeIni(benchmark::State& state) {
    OnLargeIni(state, [](const QString& path) {
        TIniFile ini(path);
        ini.WriteInteger("Form", "Width", 1000);
        ini.WriteInteger("Preferences", "ThemeStyle", 1);
        ini.UpdateFile({{"Form", {"DesktopWidth", "Top", "Left", "Height", "Width", "IntMax"}},
                        {"Preferences", {"MinPmtAllowed", "ThemeStyle"}}});
    });
}
BENCHMARK(BM_RewriteLargeIni)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
