// WorkerPool: the worker threads of one channel. Each request runs as one job on a worker; at
// most `threads` run at a time and at most `queued` wait, so a flood of requests costs a queue
// slot each, never a thread each. Stop ends the pool: waiting jobs are dropped and running ones
// see the stop flag (their transfers abort on it) before the threads are joined.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvath {

class WorkerPool {
 public:
  using Job = std::function<void(const std::atomic<bool>& stopping)>;

  WorkerPool(std::size_t threads, std::size_t queued);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False when the queue is full or the pool has stopped; the job is then not run.
  bool Submit(Job job);
  void Stop();
  const std::atomic<bool>& Stopping() const { return m_stopping; }

 private:
  void Run();

  const std::size_t m_maxThreads;
  const std::size_t m_maxQueued;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  std::vector<std::thread> m_threads;
  std::size_t m_idle = 0;
  std::atomic<bool> m_stopping{false};
};

}  // namespace corvath
