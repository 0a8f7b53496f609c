// The name of the runtime's private root folder names its process, so that a
// later start can tell a folder left behind from one in use.
#include <gtest/gtest.h>

#include "binding/logic/private_root.h"

namespace binding {
namespace {

TEST(PrivateRoot, NameGivesBackItsOwner) {
  for (PrivateRootOwner owner : {PrivateRootOwner{1, 0}, PrivateRootOwner{4294967295u, 0xFFFFFFFFFFFFFFFFull},
                                 PrivateRootOwner{1234, 0x01DB4F2A3C5D6E7Full}}) {
    const std::wstring name = PrivateRootName(owner);
    EXPECT_EQ(name.rfind(kPrivateRootPrefix, 0), 0u);
    auto parsed = PrivateRootOwnerOf(name);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, owner);
  }
}

TEST(PrivateRoot, OtherNamesNameNoOwner) {
  for (const wchar_t* name : {L"", L"Mirel_Relatorios.cef.", L"Mirel_Relatorios.cef.12",
                              L"Mirel_Relatorios.cef.12.", L"Mirel_Relatorios.cef.x.0000000000000001",
                              L"Mirel_Relatorios.cef.12.000000000000001",    // 15 digits
                              L"Mirel_Relatorios.cef.12.00000000000000001",  // 17 digits
                              L"Mirel_Relatorios.cef.12.000000000000000G", L"Mirel_Relatorios.cef.99999999999.0000000000000001",
                              L"Other.cef.12.0000000000000001", L"CEF"}) {
    EXPECT_FALSE(PrivateRootOwnerOf(name).has_value());
  }
}

}  // namespace
}  // namespace binding
