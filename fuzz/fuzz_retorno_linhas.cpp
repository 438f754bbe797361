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

// A null text is staged as NULL and an empty one as '': the two readings must agree on that too.
bool mesmoTexto(const QString& a, const QString& b) {
    return a == b && a.isNull() == b.isNull();
}

// The values a line gives read from its bytes and read from its decoded text.
bool mesmosValores(const LinhaDetalhe& a, const LinhaDetalhe& b) {
    const bool textos = mesmoTexto(a.seuNumero, b.seuNumero) && mesmoTexto(a.nossoNumero, b.nossoNumero) &&
                        mesmoTexto(a.nossoNumeroAlternativo, b.nossoNumeroAlternativo) &&
                        mesmoTexto(a.identificacao, b.identificacao) &&
                        mesmoTexto(a.identificadorFactoring, b.identificadorFactoring) &&
                        mesmoTexto(a.textoMovimento, b.textoMovimento) &&
                        mesmoTexto(a.textoCredito, b.textoCredito) && mesmoTexto(a.motivo, b.motivo);
    const bool numeros = a.chaveTitulo == b.chaveTitulo && a.chaveConta == b.chaveConta &&
                         a.numeroConta == b.numeroConta && a.ocorrencia == b.ocorrencia &&
                         a.despesa == b.despesa && a.desconto == b.desconto && a.pago == b.pago &&
                         a.linha == b.linha && a.tipoCobranca1 == b.tipoCobranca1 &&
                         a.tipoCobranca2 == b.tipoCobranca2 && a.carteira == b.carteira;
    bool outras = a.outras.size() == b.outras.size();
    for (size_t i = 0; outras && i < a.outras.size(); ++i)
        outras = a.outras[i].first == b.outras[i].first &&
                 a.outras[i].second.typeId() == b.outras[i].second.typeId() &&
                 a.outras[i].second == b.outras[i].second &&
                 a.outras[i].second.toString().isNull() == b.outras[i].second.toString().isNull();
    return textos && numeros && outras && a.movimento == b.movimento && a.credito == b.credito &&
           a.problemas == b.problemas;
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
    // The same file read as bytes, as the import reads it: every line gives the same values.
    ArquivoTexto emBytes(bytes);
    std::vector<EstadoLeitura> estadosEmBytes(leitores.size());
    QByteArrayView linhaEmBytes;
    while (arquivo.lerLinha(linha)) {
        ++lidas;
        exigir(linha.size() <= ArquivoTexto::kLarguraMaxima);
        exigir(emBytes.lerLinha(linhaEmBytes) && linhaEmBytes.size() == linha.size());
        for (size_t i = 0; i < leitores.size(); ++i) {
            LinhaDetalhe l, b;
            const TipoLinha tipo = interpretarLinha(leitores[i], linha, estados[i], l, 2025);
            exigir(interpretarLinha(leitores[i], linhaEmBytes, estadosEmBytes[i], b, 2025) == tipo);
            exigir(mesmoTexto(estados[i].dataCabecalho, estadosEmBytes[i].dataCabecalho));
            if (tipo != TipoLinha::Detalhe) continue;
            exigir(mesmosValores(l, b));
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
