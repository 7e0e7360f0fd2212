// SPDX-License-Identifier: MIT
// The machinery of a state list: a list names each variable once, as
// X(type, name, start value, what resetBoard does to it), and the macros
// below turn it into the declarations, the definitions with their start
// values, a reset to the start values and a whole copy with take() and put().
// A variable added to a list is then declared, started, copied and put back
// with no other edit.
#pragma once

#include <cstring>
#include <type_traits>

// Copies a variable of a list whole, a scalar or an array alike. The source's
// type follows the target's, so a start value such as 3 or {} converts to it.
template <class T>
void copyWhole(T& to, const std::type_identity_t<T>& from)
{
    static_assert(std::is_trivially_copyable_v<T>, "a state variable is plain bytes");
    std::memcpy(&to, &from, sizeof(T));
}

#define DOLKAMINE_STATE_DECLARE(Type, name, start, onReset) extern Type name;
#define DOLKAMINE_STATE_DEFINE(Type, name, start, onReset) Type name = start;
#define DOLKAMINE_STATE_TO_START(Type, name, start, onReset) copyWhole(name, start);

#define DOLKAMINE_STATE_MEMBER(Type, name, start, onReset) Type name;
#define DOLKAMINE_STATE_TAKE(Type, name, start, onReset) copyWhole(copy.name, ::name);
#define DOLKAMINE_STATE_PUT(Type, name, start, onReset) copyWhole(::name, name);

// A struct Name with a member of the same name and type for each variable of
// LIST: take() copies the variables, put() writes the copy back.
#define DOLKAMINE_STATE_COPY(Name, LIST)                                                                               \
    struct Name {                                                                                                      \
        LIST(DOLKAMINE_STATE_MEMBER)                                                                                   \
        static Name take()                                                                                             \
        {                                                                                                              \
            Name copy;                                                                                                 \
            LIST(DOLKAMINE_STATE_TAKE)                                                                                 \
            return copy;                                                                                               \
        }                                                                                                              \
        void put() const { LIST(DOLKAMINE_STATE_PUT) }                                                                 \
    };
