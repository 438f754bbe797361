// The reader catalogue, and the built readers made of their catalogue row and their layout.
#include "retorno/catalogo_retorno.h"

#include "retorno/layouts_cnab400.h"
#include "retorno/motivos.h"

namespace cobranca::retorno {

namespace {

// A null pointer becomes a null QString, which the header uses to mean the reader has no such
// warning.
QString texto(const char16_t* t) {
    return t ? QString::fromUtf16(t) : QString();
}

// Starts from the descriptor the row's layout routine returns, then overwrites it with the
// catalogue's own fields, so the catalogue wins wherever both set a value. Called only for built
// rows, the only ones whose layout pointer is not null.
DescritorLeitor montar(const EntradaCatalogo& e) {
    DescritorLeitor d = e.layout();
    d.exportacao = QLatin1String(e.exportacao);
    d.bancoNome = e.bancoNome;
    d.bancoTitulo = e.bancoTitulo;
    d.bancoConta = e.bancoConta;
    d.designacaoNome = texto(e.designacaoNome);
    d.designacaoLayout = texto(e.designacaoLayout);
    d.layoutsLidos = e.layouts;
    d.tiposDetalhe = texto(e.tiposDetalhe);
    d.motivos = leiturasMotivo(d.exportacao);
    return d;
}

} // namespace

const std::vector<EntradaCatalogo>& catalogoLeitores() {
// These macros turn each LEITOR row of catalogo_leitores.inc into an EntradaCatalogo initialiser.
// The export name is stringised, and only built rows keep their layout's address; pending and
// other-ordinal rows get nullptr. Undefining them afterwards lets the same file be included
// elsewhere with other definitions.
#define BANCOS(nome, titulo, conta) nome, titulo, conta
#define LAYOUTS(...)                                                                                         \
    { __VA_ARGS__ }
#define SITUACAO_CONSTRUIDO SituacaoLeitor::Construido
#define SITUACAO_PENDENTE SituacaoLeitor::Pendente
#define SITUACAO_OUTRO_ORDINAL SituacaoLeitor::OutroOrdinal
#define LAYOUT_CONSTRUIDO(layout) &layout
#define LAYOUT_PENDENTE(layout) nullptr
#define LAYOUT_OUTRO_ORDINAL(layout) nullptr
#define LEITOR(situacao, ordinal, nome, exportacao, bancos, designacaoNome, designacaoLayout, layouts,       \
               tipos, layout)                                                                                \
    {SITUACAO_##situacao, ordinal,          nome,    #exportacao, bancos,                                    \
     designacaoNome,      designacaoLayout, layouts, tipos,       LAYOUT_##situacao(layout)},
    static const std::vector<EntradaCatalogo> catalogo = {
#include "retorno/catalogo_leitores.inc"
    };
#undef LEITOR
#undef SITUACAO_CONSTRUIDO
#undef SITUACAO_PENDENTE
#undef SITUACAO_OUTRO_ORDINAL
#undef LAYOUT_CONSTRUIDO
#undef LAYOUT_PENDENTE
#undef LAYOUT_OUTRO_ORDINAL
#undef LAYOUTS
#undef BANCOS
    return catalogo;
}

const std::vector<DescritorLeitor>& leitoresCnab400() {
    // Built once, on the first call, as a function-local static; it holds only built rows, in
    // catalogue order.
    static const std::vector<DescritorLeitor> v = [] {
        std::vector<DescritorLeitor> r;
        for (const EntradaCatalogo& e : catalogoLeitores())
            if (e.situacao == SituacaoLeitor::Construido) r.push_back(montar(e));
        return r;
    }();
    return v;
}

// This is a linear search. The pointer it returns points into the static vector and stays valid
// for the rest of the run. Pending and other-ordinal names also give null.
const DescritorLeitor* leitorCnab400(const QString& exportacao) {
    for (const DescritorLeitor& d : leitoresCnab400())
        if (d.exportacao == exportacao) return &d;
    return nullptr;
}

} // namespace cobranca::retorno
