#include "retorno/despacho.h"

#include <dlfcn.h>
#include <link.h>

namespace cobranca {

namespace {

// Every reader export starts so; a stored name cannot reach any other export.
const QString kPrefixoLeitor = QStringLiteral("ex_importa_retorno_");

} // namespace

void* exportacaoPropria(const QString& nome) {
    Dl_info info{};
    link_map* mapa = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&exportacaoPropria), &info, reinterpret_cast<void**>(&mapa),
                 RTLD_DL_LINKMAP) ||
        !mapa)
        return nullptr;
    // The main program has no name of its own in the link map; dlopen(nullptr) is its handle.
    const bool programa = !mapa->l_name || mapa->l_name[0] == '\0';
    void* modulo = dlopen(programa ? nullptr : mapa->l_name, RTLD_NOW | RTLD_NOLOAD);
    if (!modulo) return nullptr;
    void* simbolo = dlsym(modulo, nome.toUtf8().constData());
    // From the program's handle dlsym also searches the libraries loaded after it; only the program's own
    // symbol counts.
    if (simbolo && programa) {
        Dl_info dono{};
        if (!dladdr(simbolo, &dono) || dono.dli_fbase != info.dli_fbase) simbolo = nullptr;
    }
    dlclose(modulo);
    return simbolo;
}

LeitorRetorno leitorRetorno(const QString& nome) {
    if (nome.isEmpty() || !nome.startsWith(kPrefixoLeitor))
        throw ErroCarregandoDll(QStringLiteral("erro tratado"));
    void* f = exportacaoPropria(nome);
    if (!f) throw ErroCarregandoDll(QStringLiteral("erro tratado"));
    return reinterpret_cast<LeitorRetorno>(f);
}

} // namespace cobranca
