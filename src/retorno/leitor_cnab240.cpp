// The CNAB 240 import: the file checked, its segments paired, one staged row per title, a group of titles
// at a time.
#include "retorno/leitor_cnab240.h"

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/gravacao_em_grupos.h"
#include "retorno/grupo_de_linhas.h"
#include "session/erros.h"
#include "text/dialogs.h"

namespace cobranca::retorno {

namespace {

QVariant data(const std::optional<QDate>& d) {
    return d ? QVariant(*d) : QVariant();
}

// For an account in secured collection the credit is the movement date, else the lot's credit date.
std::optional<QDate> dataCredito(const ItemCnab240& t, double caucionada) {
    const LinhaDetalhe& l = t.valores;
    if (caucionada != 1) return l.credito;
    if (l.movimento) return l.movimento;
    if (aparar(t.creditoLote) != u"00000000")
        if (auto lote = dataDDMMAAAA(t.creditoLote)) return lote;
    return l.credito;
}

void gravarTitulo(TF_ArquivoRetornoDetalhe& f, const DescritorCnab240& c, int banco, const ItemCnab240& t) {
    const LinhaDetalhe& l = t.valores;
    ClientDataset& ds = f.cdsRetorno;
    ds.append();
    ds.setCampo("SEU_NUMERO", l.seuNumero);
    ds.setCampo("NOSSO_NUMERO", l.nossoNumero);
    const double titulo = f.LocalizaSequencialTitulo(banco, l.chaveTitulo, l.nossoNumero, 0);
    ds.setCampo("SEQUENCIAL_TITULO_RECEBER", titulo);
    double conta = l.chaveConta, contaOriginal = 0, caucionada = 0;
    f.LocalizaChaveConta(banco, l.numeroConta, l.identificacao, titulo, conta, contaOriginal, caucionada, 0);
    ds.setCampo("SEQUENCIAL_CONTA_CORRENTE", conta);
    ds.setCampo("SEQUENCIAL_CONTA_ORIGINAL", contaOriginal);
    ds.setCampo("CODIGO_OCORRENCIA", l.ocorrencia);
    ds.setCampo("LINHA", l.linha);
    ds.setCampo("DATA_MOVIMENTO", data(l.movimento));
    ds.setCampo("VALOR_DESPESA", l.despesa);
    ds.setCampo("VALOR_PAGO", l.pago);
    ds.setCampo("DATA_CREDITO", data(dataCredito(t, caucionada)));
    ds.setCampo("MOTIVO_REJEICAO", QString());
    // Once, with the amounts and dates of the U already in place.
    f.BuscaDadosTitulo(conta, contaOriginal, titulo, true, true, true, true, true);
    ds.setCampo("EXECUTA_RET_INSTRUCAO", 1);
    if (l.problemas.isEmpty() && c.liquida(banco, l.ocorrencia)) ds.setCampo("EXECUTA_MOV_BANCARIO", 1);
    anotarProblemas(f, l);
    f.gravarLinhaRetorno(titulo, conta);
}

// A note of the return's error log, in a savepoint of its own: reading goes on whatever happens here.
void registrarNota(TF_ArquivoRetornoDetalhe& f, GravacaoEmGrupos& gravacao, int linha, const QString& nota) {
    gravacao.iniciarLinha();
    try {
        f.RegistrarErroImportacao(linha, nota);
        gravacao.concluirLinha();
    } catch (...) {
        gravacao.desfazerLinha();
    }
}

QString mensagemDoErro(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const Erro& x) {
        return x.mensagem();
    } catch (const std::exception& x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
    }
    return QStringLiteral("erro não identificado");
}

// The titles of a file staged one by one or a group at a time (GrupoDeLinhas).
class TitulosCnab240 final : public LeituraDeItens<ItemCnab240> {
public:
    TitulosCnab240(TF_ArquivoRetornoDetalhe& f, const DescritorCnab240& c, int banco)
        : f_(f), c_(c), banco_(banco) {}

    double chaveTitulo(const ItemCnab240& t) const override { return t.valores.chaveTitulo; }

    // The lookups gravarTitulo makes for a title, in its order, without the dataset.
    void resolver(const ItemCnab240& t) override {
        const LinhaDetalhe& l = t.valores;
        const double titulo = f_.LocalizaSequencialTitulo(banco_, l.chaveTitulo, l.nossoNumero, 0);
        double conta = l.chaveConta, contaOriginal = 0, caucionada = 0;
        f_.LocalizaChaveConta(banco_, l.numeroConta, l.identificacao, titulo, conta, contaOriginal,
                              caucionada, 0);
        // The reader sets no carteira: the row's is the field's empty value.
        ClientDataset& ds = f_.cdsRetorno;
        const int coluna = ds.indiceCampo(QStringLiteral("CARTEIRA_BANCO"));
        f_.lote->dadosTitulo(titulo, conta, contaOriginal,
                             coluna >= 0 ? ClientDataset::converter(QVariant(), ds.tipoCampo(coluna))
                                         : QVariant());
    }

    void gravar(const ItemCnab240& t) override { gravarTitulo(f_, c_, banco_, t); }

    void gravarIsolado(const ItemCnab240& t, GravacaoEmGrupos& gravacao) override {
        gravacao.iniciarLinha();
        try {
            gravarTitulo(f_, c_, banco_, t);
            gravacao.concluirLinha();
        } catch (...) {
            f_.cdsRetorno.cancel();
            gravacao.desfazerLinha();
            ++f_.estatistica.linhasCanceladas;
            aposFalha(t, std::current_exception(), gravacao);
        }
    }

    // Nothing of the title is staged; its two lines are noted with what went wrong.
    void aposFalha(const ItemCnab240& t, std::exception_ptr erro, GravacaoEmGrupos& gravacao) override {
        registrarNota(f_, gravacao, t.linhaT,
                      QStringLiteral("Título das linhas %1 e %2 não importado: %3")
                          .arg(t.linhaT)
                          .arg(t.linhaU)
                          .arg(mensagemDoErro(erro)));
    }

private:
    TF_ArquivoRetornoDetalhe& f_;
    const DescritorCnab240& c_;
    int banco_;
};

} // namespace

void lerArquivoCnab240(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d) {
    const DescritorCnab240& c = *d.cnab240;
    // The generic reader takes the bank of the return being imported.
    const int banco = d.bancoNome > 0 ? d.bancoNome : int(f.codigo_banco);
    const QString designacao =
        d.designacaoNome.isEmpty() ? QStringLiteral("o Banco %1.").arg(banco) : d.designacaoNome;
    if (!f.NomeArquivoPadraoBanco(f.ArquivoImportado, banco)) {
        f.ExibeMensagem(
            QStringLiteral("Nome do arquivo fora do padrão para ") + designacao +
                QStringLiteral("\rVerifique os prefixos e extensões de retorno, cadastrados no Banco."),
            alerta);
        throw Abort();
    }
    const QByteArray conteudo = f.conteudoArquivo();
    ArquivoTexto arquivo(conteudo);
    ProgressoImportacao& progresso = *f.ProgressaoImportacao;
    progresso.definirPosicao(0);
    progresso.definirMaximo(arquivo.contarLinhas());
    if (!c.le(f.rgLayout)) return;
    auto [camposT, camposU] = c.campos(banco, f.rgLayout);
    std::vector<std::pair<int, QString>> avisos;
    {
        ArquivoTexto verificacao(conteudo);
        const QString recusa = motivoRecusaCnab240(banco, camposT, camposU, verificacao, &avisos);
        if (!recusa.isEmpty()) {
            f.ExibeMensagem(
                QStringLiteral("Arquivo não é um retorno CNAB 240 d") + designacao + u'\r' + recusa, alerta);
            throw Abort();
        }
    }

    LeituraCnab240 leitura(std::move(camposT), std::move(camposU));
    std::vector<ItemCnab240> itens;
    QString linha;
    int numero = 0;
    GravacaoEmGrupos gravacao(f);
    for (const auto& [numeroLinha, aviso] : avisos) registrarNota(f, gravacao, numeroLinha, aviso);
    TitulosCnab240 titulos(f, c, banco);
    std::optional<GrupoDeLinhas<ItemCnab240>> grupo;
    if (f.importarEmGrupos) grupo.emplace(f, titulos, gravacao);
    auto processar = [&] {
        for (const ItemCnab240& t : itens) {
            if (t.tipo == ItemCnab240::Ignorada) {
                // Its note comes after those of the titles before it.
                if (grupo) grupo->gravar();
                registrarNota(f, gravacao, t.linhaT, t.nota);
            } else if (grupo) {
                grupo->acrescentar(t);
            } else {
                titulos.gravarIsolado(t, gravacao);
            }
        }
        itens.clear();
    };
    while (arquivo.lerLinha(linha)) {
        progresso.avancar();
        ++f.estatistica.linhasLidas;
        leitura.linha(++numero, linha, itens);
        processar();
    }
    leitura.fim(itens);
    processar();
    if (grupo) grupo->gravar();
    gravacao.concluir();
}

} // namespace cobranca::retorno
