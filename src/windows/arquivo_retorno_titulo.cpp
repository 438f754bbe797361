/*
 * A read-only dialog shows one receivable title and its client. The constructor sets up the
 * cdsTitulo query and a form of read-only fields. FormShow reopens the query for chave_titulo and
 * fills the fields, so callers set chave_titulo before it runs. After FormShow has run once,
 * showEvent skips TCF_Single_Form7's own show handling and goes straight to QDialog's.
 */
#include "windows/arquivo_retorno_titulo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace cobranca {

TF_ArquivoRetornoDetalheTitulo::TF_ArquivoRetornoDetalheTitulo(Conexao& conexao, QWidget* parent)
    : TCF_Single_Form7(parent), cdsTitulo(conexao) {
    setWindowTitle(QStringLiteral("Detalhes do Título"));
    // A :CHAVE_TIT of 0 matches every title, and any other value matches one title. The left join
    // keeps titles that have no client, whose client names are then empty. The ordering makes the
    // lowest key come first.
    cdsTitulo.definirSql(
        "SELECT T.*, C.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE, C.NOME_FANTAZIA AS NOME_FANTAZIA_CLIENTE"
        "\nFROM NORVA_FIN.TITULO_RECEBER T"
        "\nLEFT JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
        "\nWHERE CAST(:CHAVE_TIT AS BIGINT) = 0 OR T.SEQUENCIAL_TITULO_RECEBER = CAST(:CHAVE_TIT AS BIGINT)"
        "\nORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    // These types are declared for the fields that FormShow reads through data() and numero().
    cdsTitulo.definirTipo("DATA_VENCIMENTO_ORIGINAL", TipoCampo::Data);
    cdsTitulo.definirTipo("DATA_VENCIMENTO", TipoCampo::Data);
    cdsTitulo.definirTipo("VALOR", TipoCampo::Numero);

    QVBoxLayout* raiz = layoutCliente();
    raiz->setContentsMargins(0, 0, 0, 8);

    // campo makes a read-only line edit at least 140 px wide; each one is assigned inside its
    // addRow call.
    auto campo = [this] {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setMinimumWidth(140);
        return e;
    };
    auto* titulo = new QFormLayout;
    titulo->setContentsMargins(12, 8, 12, 0);
    titulo->addRow(QStringLiteral("N° Titulo"), edtNumeroTitulo = campo());
    titulo->addRow(QStringLiteral("Vencimento Original"), edtVencimentoOriginal = campo());
    titulo->addRow(QStringLiteral("Vencimento"), edtVencimento = campo());
    titulo->addRow(QStringLiteral("Valor"), edtValor = campo());
    edtValor->setAlignment(Qt::AlignRight);
    raiz->addLayout(titulo);
    auto* cliente = new QGroupBox(QStringLiteral("Cliente"), this);
    auto* fc = new QFormLayout(cliente);
    fc->addRow(QStringLiteral("Razão Social"), edtRazaoSocial = campo());
    fc->addRow(QStringLiteral("Nome Fantasia"), edtNomeFantasia = campo());
    edtRazaoSocial->setMinimumWidth(360);
    auto* margem = new QVBoxLayout;
    margem->setContentsMargins(12, 0, 12, 0);
    margem->addWidget(cliente);
    raiz->addLayout(margem);
    resize(520, 300);
}

void TF_ArquivoRetornoDetalheTitulo::showEvent(QShowEvent* e) {
    // Loaded by its maker before it is shown: the show does not load it twice.
    if (mostrada_)
        QDialog::showEvent(e);
    else
        TCF_Single_Form7::showEvent(e);
}

// Setting mostrada_ makes later showEvent calls bypass the base's show handling.
void TF_ArquivoRetornoDetalheTitulo::FormShow() {
    mostrada_ = true;
    cdsTitulo.fechar();
    cdsTitulo.definirParametro("CHAVE_TIT", chave_titulo);
    cdsTitulo.abrir();
    // With no matching title, FormShow returns early, and the fields keep whatever text they
    // already had.
    if (cdsTitulo.vazio()) return;
    cdsTitulo.first();
    // With the Brazilian locale, 1234.5 shows as "1.234,50": a dot groups thousands, a comma marks
    // decimals, and there are always two decimals.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    edtNumeroTitulo->setText(cdsTitulo.texto("NUMERO_TITULO"));
    edtVencimentoOriginal->setText(
        cdsTitulo.data("DATA_VENCIMENTO_ORIGINAL").toString(QStringLiteral("dd/MM/yyyy")));
    edtVencimento->setText(cdsTitulo.data("DATA_VENCIMENTO").toString(QStringLiteral("dd/MM/yyyy")));
    // "###,###,##0.00"
    edtValor->setText(br.toString(cdsTitulo.numero("VALOR"), 'f', 2));
    edtRazaoSocial->setText(cdsTitulo.texto("RAZAO_SOCIAL_CLIENTE"));
    edtNomeFantasia->setText(cdsTitulo.texto("NOME_FANTAZIA_CLIENTE"));
}

} // namespace cobranca
