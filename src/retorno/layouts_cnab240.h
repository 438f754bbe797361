#pragma once
// The CNAB 240 parts of the readers that have one.
#include "retorno/leitor_cnab240.h"

namespace cobranca::retorno {

// Layout items as the return detail window numbers them.
constexpr int kItemCnab240 = 0, kItemCnab400 = 1;

const DescritorCnab240& cnab240Generico();
const DescritorCnab240& cnab240Sicoob();

} // namespace cobranca::retorno
