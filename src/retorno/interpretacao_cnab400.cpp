// Reading a CNAB 400 line into values: pure, no database (the fuzz target drives it).
#include "retorno/conversoes.h"
#include "retorno/leitor_cnab400.h"
#include "retorno/motivos.h"

#include <algorithm>

namespace cobranca::retorno {

namespace {

QString campo(const QString& linha, Faixa f) {
    return f.existe() ? trecho(linha, f.de, f.ate) : QString();
}
QStringView campoBruto(const QString& linha, Faixa f) {
    return f.existe() ? trechoBruto(linha, f.de, f.ate) : QStringView();
}
double numeroEm(const QString& linha, Faixa f) {
    return f.existe() ? numero(campoBruto(linha, f)) : 0;
}
double dinheiroEm(const QString& linha, Faixa f) {
    return f.existe() ? dinheiro(campoBruto(linha, f)) : 0;
}

} // namespace

bool DescritorLeitor::leLayout(int indice) const {
    return std::find(layoutsLidos.begin(), layoutsLidos.end(), indice) != layoutsLidos.end();
}

QString DescritorLeitor::mensagemNome() const {
    return QStringLiteral("Nome do arquivo fora do padrão para ") + designacaoNome +
           QStringLiteral("\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
}

QString DescritorLeitor::mensagemLayout() const {
    return QStringLiteral("Layout \"CNAB240\" não disponível para ") + designacaoLayout;
}

TipoLinha interpretarLinha(const DescritorLeitor& d, const QString& linha, EstadoLeitura& estado,
                           LinhaDetalhe& l, int anoAtual) {
    TipoLinha tipo = TipoLinha::Ignorada;
    if (trecho(linha, 1, 2) == u"02" && d.dataCabecalho.existe()) {
        estado.dataCabecalho = campo(linha, d.dataCabecalho);
        tipo = TipoLinha::Cabecalho;
    }
    const QString registro = trecho(linha, 1, 1);
    if (registro.size() != 1 || registro[0] != d.tipoDetalhe) return tipo;

    l = LinhaDetalhe{};
    l.seuNumero = campo(linha, d.seuNumero);
    l.chaveTitulo = numeroEm(linha, d.chaveTitulo);
    l.nossoNumero = campo(linha, d.nossoNumero);
    l.chaveConta = numeroEm(linha, d.chaveConta);
    l.numeroConta = numeroEm(linha, d.numeroConta);
    l.identificacao = campo(linha, d.identificacao);
    if (d.tipoCobranca1.existe()) l.tipoCobranca1 = numeroEm(linha, d.tipoCobranca1);
    if (d.tipoCobranca2.existe()) l.tipoCobranca2 = numeroEm(linha, d.tipoCobranca2);
    l.ocorrencia = numeroEm(linha, d.ocorrencia);
    l.textoMovimento = campo(linha, d.movimento);
    l.movimento = dataDDMMAA(l.textoMovimento, anoAtual);
    l.despesa = dinheiroEm(linha, d.despesa);
    if (d.despesaAdicional.existe()) l.despesa = l.despesa + dinheiroEm(linha, d.despesaAdicional);
    l.pago = dinheiroEm(linha, d.pago);
    l.textoCredito = campo(linha, d.credito);
    l.credito = dataDDMMAA(l.textoCredito, anoAtual);
    // Codes above an int's range have no reason text.
    const int ocorrencia = (l.ocorrencia >= 0 && l.ocorrencia <= 1e9) ? int(l.ocorrencia) : -1;
    if (d.tabelaMotivos && ocorrencia == l.ocorrencia) {
        if (d.formaMotivo == FormaMotivo::Partes)
            l.motivo = motivosEmPartes(d.tabelaMotivos(), ocorrencia, campoBruto(linha, d.motivos));
        else if (d.formaMotivo == FormaMotivo::CodigoUnico)
            l.motivo = motivoUnico(d.tabelaMotivos(), ocorrencia, campoBruto(linha, d.motivos));
    }
    l.linha = numeroEm(linha, d.linha);
    return TipoLinha::Detalhe;
}

std::optional<QDate> resolverDataCredito(const DescritorLeitor& d, const LinhaDetalhe& l,
                                         const EstadoLeitura& e, double cobrancaCaucionada, int anoAtual) {
    switch (d.regraCredito) {
    case RegraCredito::Bradesco: {
        QString texto = cobrancaCaucionada == 1 ? l.textoMovimento : l.textoCredito;
        if (texto.isEmpty() && !e.dataCabecalho.isEmpty()) texto = e.dataCabecalho;
        return dataDDMMAA(texto, anoAtual);
    }
    case RegraCredito::BancoDoBrasil: {
        std::optional<QDate> credito = l.credito;
        if (cobrancaCaucionada == 1) {
            if (l.movimento)
                credito = l.movimento;
            else if (e.dataCabecalho != u"000000")
                if (auto cabecalho = dataDDMMAA(e.dataCabecalho, anoAtual)) credito = cabecalho;
        }
        return credito;
    }
    }
    return std::nullopt;
}

} // namespace cobranca::retorno
