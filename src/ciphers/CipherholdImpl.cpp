#include "ciphers/CipherholdImpl.h"

CCipherholdImpl::CCipherholdImpl() = default;

CCipherholdImpl::~CCipherholdImpl() = default;

ICrypt* CCipherholdImpl::GetCrypt(int kind) {
  switch (kind) {
    case kSeed:
      return &m_xSeed;
    case kAes:
      return &m_xAes;
    case kSeedNoBase64:
      m_xSeedNoBase64.SetBase64(FALSE);
      return &m_xSeedNoBase64;
    case kAesNoBase64:
      m_xAesNoBase64.SetBase64(FALSE);
      return &m_xAesNoBase64;
    default:
      return nullptr;
  }
}
