#include "retorno/leitor_cnab400.h"

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/gravacao_em_grupos.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <algorithm>

namespace cobranca::retorno {

namespace {

QVariant data(const std::optional<QDate>& d) {
    return d ? QVariant(*d) : QVariant();
}

double valorPago(const DescritorLeitor& d, const LinhaDetalhe& l) {
    switch (d.regraPago) {
    case RegraPago::Campo:
        return l.pago;
    case RegraPago::ComDespesas:
        return l.despesa > 0 ? l.pago + l.despesa : l.pago;
    }
    return l.pago;
}

bool liquida(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, const LinhaDetalhe& l) {
    if (!l.problemas.isEmpty()) return false;
    if (d.ocorrenciasQueLiquidam.empty())
        return f.BuscaInstrucaoBancoLiquida(f.cdsRetorno.numero("CODIGO_OCORRENCIA"), d.bancoNome) > 0;
    return std::find(d.ocorrenciasQueLiquidam.begin(), d.ocorrenciasQueLiquidam.end(), l.ocorrencia) !=
           d.ocorrenciasQueLiquidam.end();
}

// The line's own notes come after whatever the title completion noted.
void anotarProblemas(ClientDataset& ds, const LinhaDetalhe& l) {
    if (l.problemas.isEmpty()) return;
    QString obs = ds.texto("OBS_IMPORTACAO");
    if (!obs.isEmpty()) obs += u' ';
    obs += l.problemas.join(u' ');
    ds.setCampo("OBS_IMPORTACAO", obs.left(500));
}

// One detail line: a row appended, located, completed and posted.
void gravarDetalhe(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, const EstadoLeitura& estado,
                   const LinhaDetalhe& l) {
    ClientDataset& ds = f.cdsRetorno;
    ds.append();
    ds.setCampo("CODIGO_EMPRESA_BANCO", QVariant());
    ds.setCampo("SEU_NUMERO", l.seuNumero);
    ds.setCampo("NOSSO_NUMERO", l.nossoNumero);
    double titulo = 0;
    switch (d.titulo) {
    case DescritorLeitor::Titulo::Localizador:
        titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, l.chaveTitulo, l.nossoNumero, 0);
        break;
    case DescritorLeitor::Titulo::Chave:
        // Only the key itself is searched: a key that names no title stages the line as not found
        // instead of a row that points at nothing (and that a database with its keys checked refuses).
        titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, l.chaveTitulo, QString(), 0);
        break;
    case DescritorLeitor::Titulo::Factoring:
        titulo = f.LocalizaTituloFactoring(d.bancoTitulo, numero(l.identificadorFactoring));
        if (titulo == 0) titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, l.chaveTitulo, l.nossoNumero, 0);
        break;
    }
    if (titulo == 0 && d.tem(Coluna::NossoNumeroAlternativo)) {
        ds.setCampo("NOSSO_NUMERO", l.nossoNumeroAlternativo);
        titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, l.chaveTitulo, l.nossoNumeroAlternativo, 0);
    }
    ds.setCampo("SEQUENCIAL_TITULO_RECEBER", titulo);

    if (l.carteira) ds.setCampo("CARTEIRA_BANCO", *l.carteira);
    double conta = l.chaveConta, contaOriginal = 0, caucionada = 0;
    f.LocalizaChaveConta(d.bancoConta, l.numeroConta, l.identificacao, titulo, conta, contaOriginal,
                         caucionada, l.carteira.value_or(0));
    ds.setCampo("SEQUENCIAL_CONTA_CORRENTE", conta);
    ds.setCampo("SEQUENCIAL_CONTA_ORIGINAL", contaOriginal);

    if (l.tipoCobranca1) ds.setCampo("TIPO_COBRANCA1", *l.tipoCobranca1);
    if (l.tipoCobranca2) ds.setCampo("TIPO_COBRANCA2", *l.tipoCobranca2);
    ds.setCampo("CODIGO_OCORRENCIA", l.ocorrencia);
    ds.setCampo("DATA_MOVIMENTO", data(l.movimento));
    if (d.copiaDataOperacao) ds.setCampo("DATA_OPERACAO", data(l.movimento));
    if (d.tem(Coluna::VALOR_DESPESA) || d.despesaZero) ds.setCampo("VALOR_DESPESA", l.despesa);
    if (d.tem(Coluna::VALOR_DESCONTO)) ds.setCampo("VALOR_DESCONTO", l.desconto);
    ds.setCampo("VALOR_PAGO", valorPago(d, l));
    ds.setCampo("DATA_CREDITO", data(resolverDataCredito(d, l, estado, caucionada)));
    ds.setCampo("MOTIVO_REJEICAO", l.motivo);
    ds.setCampo("LINHA", l.linha);
    for (const auto& [coluna, valor] : l.outras) ds.setCampo(coluna, valor);

    f.BuscaDadosTitulo(conta, contaOriginal, titulo, true, true, true, true, true);

    ds.setCampo("EXECUTA_RET_INSTRUCAO", 1);
    if (liquida(f, d, l)) ds.setCampo("EXECUTA_MOV_BANCARIO", 1);
    anotarProblemas(ds, l);
    f.gravarLinhaRetorno(titulo, conta);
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
    {
        ArquivoTexto verificacao(f.ArquivoImportado);
        const QString recusa = motivoRecusa(d, verificacao);
        if (!recusa.isEmpty()) {
            f.ExibeMensagem(d.mensagemRecusa(recusa), alerta);
            throw Abort();
        }
    }

    EstadoLeitura estado;
    LinhaDetalhe detalhe;
    QString linha;
    ClientDataset& ds = f.cdsRetorno;
    GravacaoEmGrupos gravacao(f);
    while (arquivo.lerLinha(linha)) {
        progresso.avancar();
        ++f.estatistica.linhasLidas;
        if (interpretarLinha(d, linha, estado, detalhe) != TipoLinha::Detalhe) continue;
        // A line that fails for any reason is dropped and the next one read; the failing step has said
        // whatever it had to say.
        gravacao.iniciarLinha();
        bool gravada = true;
        try {
            gravarDetalhe(f, d, estado, detalhe);
        } catch (...) {
            gravada = false;
            ds.cancel();
            ++f.estatistica.linhasCanceladas;
        }
        if (!gravada) {
            gravacao.desfazerLinha();
            continue;
        }
        gravacao.concluirLinha();
        const auto& erro = d.erroAposGravar;
        if (!erro || detalhe.ocorrencia != erro->ocorrencia || !detalhe.motivo.startsWith(erro->inicioMotivo))
            continue;
        // In a savepoint of its own: the row stays staged whatever happens here, and reading goes on.
        gravacao.iniciarLinha();
        try {
            f.RegistrarErroImportacao(detalhe.linha, erro->mensagem);
            gravacao.concluirLinha();
        } catch (...) {
            gravacao.desfazerLinha();
        }
    }
    gravacao.concluir();
}

} // namespace cobranca::retorno
