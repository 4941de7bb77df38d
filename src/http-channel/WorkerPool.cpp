/*
 * Queues jobs under one mutex and runs them on threads that Submit creates on demand. Each thread
 * loops in Run, releasing the mutex while its job works, until Stop sets the flag.
 */
#include "Corvath/WorkerPool.h"

namespace corvath {

WorkerPool::WorkerPool(std::size_t threads, std::size_t queued)
    : m_maxThreads(threads ? threads : 1), m_maxQueued(queued) {}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::Submit(Job job) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stopping || m_jobs.size() >= m_maxQueued) return false;
  m_jobs.push_back(std::move(job));
  // Threads are made as the load asks for them and then stay for later jobs.
  if (m_idle == 0 && m_threads.size() < m_maxThreads) {
    m_threads.emplace_back([this] { Run(); });
  } else {
    m_wake.notify_one();
  }
  return true;
}

void WorkerPool::Stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_jobs.clear();
    // Taken out under the lock but joined after it, because a worker needs the mutex to leave Run.
    // A second Stop finds an empty list.
    threads.swap(m_threads);
  }
  m_wake.notify_all();
  for (std::thread& thread : threads)
    if (thread.joinable()) thread.join();
}

void WorkerPool::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    ++m_idle;
    m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    --m_idle;
    if (m_stopping) return;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    job(m_stopping);
    // Whatever the job captured is destroyed here, before the mutex is taken again.
    job = nullptr;
    lock.lock();
  }
}

}  // namespace corvath
