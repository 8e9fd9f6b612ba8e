// The bench program's own entry: as the library's, except that a benchmark that reports an error (one that could
// not set itself up, or found its subject broken) makes the whole run fail. CI runs every benchmark once in a quick
// mode; without this a broken benchmark would print its error and still pass. An error whose message starts with
// "skipped: " is a benchmark that cannot run here (the drawing ones without a display) and fails nothing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Passes everything to the reporter the command line asked for and keeps the names of the runs that failed.
class ErrorWatch : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorWatch(std::unique_ptr<benchmark::BenchmarkReporter> inner) : _inner(std::move(inner)) {}
  bool ReportContext(const Context& context) override { return _inner->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred && !r.error_message.starts_with("skipped: ")) {
        Failed.push_back(r.benchmark_name() + ": " + r.error_message);
      }
    }
    _inner->ReportRuns(runs);
  }
  void Finalize() override { _inner->Finalize(); }

  std::vector<std::string> Failed;

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> _inner;
};

std::unique_ptr<benchmark::BenchmarkReporter> ReporterFor(int argc, char** argv) {
  std::string_view format = "console";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--benchmark_format=")) format = arg.substr(arg.find('=') + 1);
  }
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_Tabular);
}

}  // namespace

int main(int argc, char** argv) {
  ErrorWatch reporter(ReporterFor(argc, argv));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const std::string& f : reporter.Failed) std::fprintf(stderr, "benchmark failed: %s\n", f.c_str());
  return reporter.Failed.empty() ? 0 : 1;
}
