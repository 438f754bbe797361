// Any bytes as a return file, read line by line and given to every CNAB 400 reader's line level and to
// its check of the file, and to the CNAB 240 readers' pairing of segments and their check. A crash, a
// sanitizer report or a broken invariant is a finding.
#include "retorno/arquivo_texto.h"
#include "retorno/leitor_cnab240.h"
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
    // CNAB 240: every title pairs a T with the U after it, and the check answers.
    for (const DescritorLeitor& d : leitores) {
        if (!d.cnab240) continue;
        for (int item : d.cnab240->itens) {
            auto [t, u] = d.cnab240->campos(d.bancoNome, item);
            ArquivoTexto verificacao(bytes);
            motivoRecusaCnab240(d.bancoNome, t, u, verificacao);
            LeituraCnab240 leitura(t, u, 2025);
            std::vector<ItemCnab240> itens;
            ArquivoTexto texto(bytes);
            int numero = 0;
            while (texto.lerLinha(linha)) leitura.linha(++numero, linha, itens);
            leitura.fim(itens);
            for (const ItemCnab240& i : itens) {
                exigir(i.linhaT >= 1 && i.linhaT <= numero);
                if (i.tipo == ItemCnab240::Titulo) {
                    exigir(i.linhaU > i.linhaT);
                    exigir(std::isfinite(i.valores.pago) && std::isfinite(i.valores.chaveTitulo));
                    exigir(dataValida(i.valores.movimento) && dataValida(i.valores.credito));
                }
            }
        }
    }
    return 0;
}
