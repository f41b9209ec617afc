#pragma once
// Most files that see a big amount only pass it on; naming the type here keeps
// <gmpxx.h>, with its templates over every operator, out of them. Files that
// compute with an amount include <gmpxx.h> themselves.
#include <gmp.h>

template <class T, class U>
class __gmp_expr;
using mpz_class = __gmp_expr<mpz_t, mpz_t>;
