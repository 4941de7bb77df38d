/*
 * Thin layer over an AES object that reports results as BOOL; Base64 is switched on at
 * construction and stays so until SetBase64 changes it.
 */
#include "Wendrake/PacketCipher.h"

PacketCipher::PacketCipher() { m_aes.SetBase64(TRUE); }

PacketCipher::~PacketCipher() = default;

BOOL PacketCipher::Encrypt(const char* in, int length, char** out, int* outLength) {
  // Success with no output counts as failure.
  return m_aes.Encrypt(in, length, out, outLength) && *outLength > 0;
}

BOOL PacketCipher::Decrypt(const char* in, int length, char** out, int* outLength) {
  return m_aes.Decrypt(in, length, out, outLength);
}

BOOL PacketCipher::SetKey(const BYTE* key) {
  return key && m_aes.SetKey(reinterpret_cast<const char*>(key)) == 1;
}

void PacketCipher::SetBase64(BOOL base64) { m_aes.SetBase64(base64); }
