// Any bytes as a return file, read line by line and given to every CNAB 400 reader's line level and to
// its check of the file. A crash, a sanitizer report or a broken invariant is a finding.
#include "retorno/arquivo_texto.h"
#include "retorno/leitor_cnab400.h"

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace cobranca::retorno;

namespace {

void exigir(bool condicao) {
    if (!condicao) std::abort();
}

bool dataValida(const std::optional<QDate>& d) {
    return !d || d->isValid();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const std::vector<DescritorLeitor>& leitores = leitoresCnab400();
    std::vector<EstadoLeitura> estados(leitores.size());
    ArquivoTexto arquivo(bytes);
    const int contadas = arquivo.contarLinhas();
    int lidas = 0;
    QString linha;
    while (arquivo.lerLinha(linha)) {
        ++lidas;
        exigir(linha.size() <= ArquivoTexto::kLarguraMaxima);
        for (size_t i = 0; i < leitores.size(); ++i) {
            LinhaDetalhe l;
            if (interpretarLinha(leitores[i], linha, estados[i], l, 2025) != TipoLinha::Detalhe) continue;
            for (double v :
                 {l.chaveTitulo, l.chaveConta, l.numeroConta, l.ocorrencia, l.despesa, l.pago, l.linha})
                exigir(std::isfinite(v));
            exigir(dataValida(l.movimento) && dataValida(l.credito));
            exigir(dataValida(resolverDataCredito(leitores[i], l, estados[i], 0, 2025)));
            exigir(dataValida(resolverDataCredito(leitores[i], l, estados[i], 1, 2025)));
        }
    }
    exigir(lidas == contadas);
    // The check that refuses what is not a return of the reader's bank.
    for (const DescritorLeitor& d : leitores) {
        ArquivoTexto verificacao(bytes);
        const QString recusa = motivoRecusa(d, verificacao);
        exigir(recusa.isEmpty() || !d.mensagemRecusa(recusa).isEmpty());
    }
    return 0;
}
