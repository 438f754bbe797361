#include "retorno/leitor_cnab400.h"

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/motivos.h"
#include "session/erros.h"
#include "text/dialogs.h"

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

namespace {

QVariant data(const std::optional<QDate>& d) {
    return d ? QVariant(*d) : QVariant();
}

// One detail line: a row appended, located, completed and posted.
void gravarDetalhe(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, const EstadoLeitura& estado,
                   const LinhaDetalhe& l) {
    ClientDataset& ds = f.cdsRetorno;
    ds.append();
    ds.setCampo("CODIGO_EMPRESA_BANCO", QVariant());
    ds.setCampo("SEU_NUMERO", l.seuNumero);
    ds.setCampo("NOSSO_NUMERO", l.nossoNumero);
    const double titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, l.chaveTitulo, l.nossoNumero, 0);
    ds.setCampo("SEQUENCIAL_TITULO_RECEBER", titulo);

    double conta = l.chaveConta, contaOriginal = 0, caucionada = 0;
    f.LocalizaChaveConta(d.bancoConta, l.numeroConta, l.identificacao, titulo, conta, contaOriginal,
                         caucionada, 0);
    ds.setCampo("SEQUENCIAL_CONTA_CORRENTE", conta);
    ds.setCampo("SEQUENCIAL_CONTA_ORIGINAL", contaOriginal);

    if (l.tipoCobranca1) ds.setCampo("TIPO_COBRANCA1", *l.tipoCobranca1);
    if (l.tipoCobranca2) ds.setCampo("TIPO_COBRANCA2", *l.tipoCobranca2);
    ds.setCampo("CODIGO_OCORRENCIA", l.ocorrencia);
    ds.setCampo("DATA_MOVIMENTO", data(l.movimento));
    if (d.copiaDataOperacao) ds.setCampo("DATA_OPERACAO", data(l.movimento));
    if (d.despesa.existe()) ds.setCampo("VALOR_DESPESA", l.despesa);
    ds.setCampo("VALOR_PAGO", l.pago);
    ds.setCampo("DATA_CREDITO", data(resolverDataCredito(d, l, estado, caucionada)));
    ds.setCampo("MOTIVO_REJEICAO", l.motivo);
    ds.setCampo("LINHA", l.linha);

    f.BuscaDadosTitulo(conta, contaOriginal, titulo, true, true, true, true, true);

    ds.setCampo("EXECUTA_RET_INSTRUCAO", 1);
    const bool liquida =
        d.bancoLiquida > 0 ? f.BuscaInstrucaoBancoLiquida(ds.numero("CODIGO_OCORRENCIA"), d.bancoLiquida) > 0
                           : std::find(d.ocorrenciasQueLiquidam.begin(), d.ocorrenciasQueLiquidam.end(),
                                       l.ocorrencia) != d.ocorrenciasQueLiquidam.end();
    if (liquida) ds.setCampo("EXECUTA_MOV_BANCARIO", 1);
    const bool comObservacao = !ds.texto("OBS_IMPORTACAO").isEmpty();
    ds.post();

    EstatisticaImportacao& s = f.estatistica;
    ++s.linhasGravadas;
    if (comObservacao) ++s.comObservacao;
    if (titulo > 0) ++s.titulosEncontrados;
    if (conta > 0) ++s.contasEncontradas;
}

} // namespace

void lerArquivo(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d) {
    if (!f.NomeArquivoPadraoBanco(f.ArquivoImportado, d.bancoNome)) {
        f.ExibeMensagem(d.mensagemNome(), alerta);
        throw Abort();
    }
    ArquivoTexto arquivo(f.ArquivoImportado);
    ProgressoImportacao& progresso = *f.ProgressaoImportacao;
    progresso.definirPosicao(0);
    progresso.definirMaximo(arquivo.contarLinhas());
    if (f.rgLayout == 0) {
        f.ExibeMensagem(d.mensagemLayout(), alerta);
        return;
    }
    if (!d.leLayout(f.rgLayout)) return;

    EstadoLeitura estado;
    LinhaDetalhe detalhe;
    QString linha;
    ClientDataset& ds = f.cdsRetorno;
    while (arquivo.lerLinha(linha)) {
        progresso.avancar();
        ++f.estatistica.linhasLidas;
        // A line that fails for any reason is dropped and the next one read; the failing step has said
        // whatever it had to say.
        try {
            if (interpretarLinha(d, linha, estado, detalhe) == TipoLinha::Detalhe)
                gravarDetalhe(f, d, estado, detalhe);
        } catch (...) {
            ds.cancel();
            ++f.estatistica.linhasCanceladas;
        }
    }
}

} // namespace cobranca::retorno
