// Enciphering 1 MiB: the cipher library's AES and SEED beside openssl's EVP AES-128-ECB.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ciphers/AesEngine.h"
#include "ciphers/CipherholdImpl.h"

namespace {

constexpr int kSize = 1 << 20;
constexpr char kKey[] = "0123456789abcdef";

std::string Data() {
  std::string data(kSize, '\0');
  for (int i = 0; i < kSize; ++i) data[size_t(i)] = char(i * 131 + 7);
  return data;
}

void CipherholdEncrypt(benchmark::State& state, int kind) {
  const std::string data = Data();
  CCipherholdImpl manager;
  ICrypt* crypt = manager.GetCrypt(kind);
  crypt->SetKey(kKey);
  for (auto _ : state) {
    char* out = nullptr;
    int outLen = 0;
    crypt->Encrypt(data.data(), kSize, &out, &outLen);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_CipherholdAesEncrypt(benchmark::State& state) {
  CipherholdEncrypt(state, CCipherholdImpl::kAesNoBase64);
}

void BM_CipherholdAesBase64Encrypt(benchmark::State& state) {
  CipherholdEncrypt(state, CCipherholdImpl::kAes);
}

void BM_CipherholdSeedEncrypt(benchmark::State& state) {
  CipherholdEncrypt(state, CCipherholdImpl::kSeedNoBase64);
}

void BM_CipherholdAesDecrypt(benchmark::State& state) {
  const std::string data = Data();
  CCipherholdImpl manager;
  ICrypt* crypt = manager.GetCrypt(CCipherholdImpl::kAesNoBase64);
  crypt->SetKey(kKey);
  char* cipher = nullptr;
  int cipherLen = 0;
  crypt->Encrypt(data.data(), kSize, &cipher, &cipherLen);
  for (auto _ : state) {
    char* out = nullptr;
    int outLen = 0;
    crypt->Decrypt(cipher, cipherLen, &out, &outLen);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  std::free(cipher);
  state.SetBytesProcessed(state.iterations() * kSize);
}

// The bare engine in place, without padding, copies or allocation.
void BM_AesEngineEncipher(benchmark::State& state) {
  std::string data = Data();
  CAesEngine engine;
  engine.MakeKey(kKey);
  auto* bytes = reinterpret_cast<BYTE*>(data.data());
  for (auto _ : state) {
    engine.Encipher(bytes, bytes, kSize);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

// openssl with the same padding, into a buffer of the padded size.
void BM_OpensslEvpAes128EcbEncrypt(benchmark::State& state) {
  const std::string data = Data();
  std::vector<unsigned char> out(kSize + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  const auto* key = reinterpret_cast<const unsigned char*>(kKey);
  for (auto _ : state) {
    int n = 0, last = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_EncryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(data.data()),
                      kSize);
    EVP_EncryptFinal_ex(ctx, out.data() + n, &last);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_CipherholdAesEncrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CipherholdAesBase64Encrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CipherholdAesDecrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CipherholdSeedEncrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AesEngineEncipher)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpensslEvpAes128EcbEncrypt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
