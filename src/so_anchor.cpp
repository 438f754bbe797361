// Linked into libcobranca.so only: loading the library creates its process-wide objects.
#include "library/biblioteca.h"

namespace {
__attribute__((constructor)) void aoCarregar() {
    cobranca::Biblioteca::carregar();
}
} // namespace
