#include "measures/part_rows_on_threads.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vovirido::measures {
namespace {

// Parts waiting to be handed over, per worker: enough to keep every worker busy while the
// caller writes one.
constexpr std::size_t kPartsPerWorker = 2;

// A part on its way: its signals (storage reused part after part) and its rows.
struct PartSlot {
  TrialSignals signals;
  std::unique_ptr<TableSink> rows;
  bool ready = false;  // its rows are written and wait for the caller
};

class PartRowWorkers {
 public:
  PartRowWorkers(TableSink& sink, std::span<const RecordedSample> samples, std::vector<std::size_t> starts,
                 bool has_pressure, const MeasureSettings& settings, std::size_t window, unsigned threads,
                 const WritePartRows& write_rows)
      : samples_(samples),
        starts_(std::move(starts)),
        has_pressure_(has_pressure),
        settings_(settings),
        window_(window),
        write_rows_(write_rows),
        slots_(threads * kPartsPerWorker),
        strokes_after_(parts(), 0) {
    for (PartSlot& slot : slots_) slot.rows = sink.new_part();
    workers_.reserve(threads);
    try {
      for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    } catch (...) {
      stop_workers();  // a thread the system would not start: the ones started end first
      throw;
    }
  }

  ~PartRowWorkers() { stop_workers(); }
  PartRowWorkers(const PartRowWorkers&) = delete;
  PartRowWorkers& operator=(const PartRowWorkers&) = delete;

  std::size_t parts() const { return starts_.size() - 1; }

  // The rows of part `i`, once written; parts are taken in order. Rethrows the error of the
  // part that failed, once the parts before it are handed over, as one thread would.
  TableSink& wait_for(std::size_t i) {
    std::unique_lock lock(mutex_);
    PartSlot& slot = slots_[i % slots_.size()];
    changed_.wait(lock, [&] { return slot.ready || failed_before(i + 1); });
    if (!slot.ready) std::rethrow_exception(error_);
    return *slot.rows;
  }

  // Part `i` is handed over: its slot takes a later part.
  void handed_over(std::size_t i) {
    {
      const std::lock_guard lock(mutex_);
      slots_[i % slots_.size()].ready = false;
      ++handed_over_;
    }
    changed_.notify_all();
  }

 private:
  // Stops the workers that still run (after an error or a stop request) and waits for them.
  void stop_workers() {
    {
      const std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopped() || next_ >= parts() || next_ < handed_over_ + slots_.size(); });
      if (stopped() || next_ >= parts()) return;
      const std::size_t i = next_++;
      lock.unlock();
      try {
        if (!write_part(i)) return;
      } catch (...) {
        {
          const std::lock_guard failed(mutex_);
          if (i < error_part_) error_part_ = i, error_ = std::current_exception();
        }
        changed_.notify_all();
        return;
      }
    }
  }

  // Works out part `i` and writes its rows into its slot; false when the work was cancelled.
  bool write_part(std::size_t i) {
    PartSlot& slot = slots_[i % slots_.size()];
    const std::size_t begin = starts_[i], end = starts_[i + 1];
    compute_signals(samples_.subspan(begin, end - begin), has_pressure_, settings_, window_, slot.signals, nullptr, 0,
                    end == samples_.size());
    // The rows number strokes from the trial's start: wait for the parts before to count theirs
    // (they were taken earlier, so they are on their way).
    std::size_t strokes_before = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return cancelled_ || failed_before(i) || strokes_counted_ == i; });
      if (strokes_counted_ != i) return false;
      strokes_before = i == 0 ? 0 : strokes_after_[i - 1];
      strokes_after_[i] = strokes_before + slot.signals.strokes.size();
      ++strokes_counted_;
    }
    changed_.notify_all();
    write_rows_(*slot.rows, slot.signals, strokes_before);
    {
      const std::lock_guard lock(mutex_);
      slot.ready = true;
    }
    changed_.notify_all();
    return true;
  }

  // With the mutex held: whether a part before `i` failed, or the work ends early.
  bool failed_before(std::size_t i) const { return error_part_ < i; }
  bool stopped() const { return cancelled_ || error_; }

  const std::span<const RecordedSample> samples_;
  const std::vector<std::size_t> starts_;  // each part's first sample, then the samples' end
  const bool has_pressure_;
  const MeasureSettings& settings_;
  const std::size_t window_;
  const WritePartRows& write_rows_;

  std::mutex mutex_;  // guards what follows, and each slot's `ready`
  std::condition_variable changed_;
  std::vector<PartSlot> slots_;  // part i in slot i % size
  std::vector<std::size_t> strokes_after_;  // strokes up to the end of each part counted
  std::size_t strokes_counted_ = 0;  // parts whose strokes_after_ is known
  std::size_t next_ = 0;             // the next part for a worker to take
  std::size_t handed_over_ = 0;      // parts the caller has written
  bool cancelled_ = false;           // the caller stops the work
  std::size_t error_part_ = static_cast<std::size_t>(-1);  // the first part that failed, if any
  std::exception_ptr error_;         // its error
  std::vector<std::thread> workers_;  // last: they start once the rest is ready
};

}  // namespace

bool write_part_rows_on_threads(TableSink& sink, std::span<const RecordedSample> samples, bool has_pressure,
                                const MeasureSettings& settings, std::size_t window, unsigned threads,
                                const StopRequested& stop, const WritePartRows& write_rows) {
  if (threads < 2 || samples.empty()) return false;
  std::vector<std::size_t> starts{0};
  while (starts.back() < samples.size()) starts.push_back(signal_part_end(samples, starts.back()));
  const std::size_t parts = starts.size() - 1;
  if (parts < 2 || !sink.new_part()) return false;
  PartRowWorkers workers(sink, samples, std::move(starts), has_pressure, settings, window,
                         static_cast<unsigned>(std::min<std::size_t>(threads, parts)), write_rows);
  for (std::size_t i = 0; i < parts; ++i) {
    stop_if_requested(stop);
    sink.append_part(workers.wait_for(i));
    workers.handed_over(i);
  }
  return true;
}

}  // namespace vovirido::measures
