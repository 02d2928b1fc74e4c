// A check that must read what a class keeps to itself reads it through a pointer to the
// member taken in an explicit instantiation, the one place C++ does not check access in.
//
// Each field read gets a tag of its own, which names the pointer's type:
//
//     struct FadeSerial { using Type = uint32_t AnimationManager::*; };
//     template struct TakePrivateField<FadeSerial, &AnimationManager::_fadeSerial>;
//
// (the instantiation at the scope of namespace tyvo::test, or qualified), and
// `screen->*PrivateField<FadeSerial>::pointer` then reads the field. The pointer is set as
// the program starts. Only checks and tests use this: the library's own code never reaches
// past a class's access.
#pragma once

namespace tyvo::test {

template <typename Tag>
struct PrivateField {
    static inline typename Tag::Type pointer = nullptr;
};

template <typename Tag, typename Tag::Type member>
struct TakePrivateField {
    static inline const bool taken = (PrivateField<Tag>::pointer = member, true);
};

}  // namespace tyvo::test
