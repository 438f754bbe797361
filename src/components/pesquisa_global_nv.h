#pragma once
// TF_PesquisaGlobal_nv: the lookup button's pick list. Its column captions come from the statement's
// quoted aliases; with PacketRecord -1 it holds the whole result and filters it as the text is typed and
// by the values picked in the grid's column headers, otherwise it searches and orders in the database and
// fetches rows in packets.
#include "components/pesquisa_base.h"

class QSortFilterProxyModel;

namespace cobranca {

class FiltroColunas;
class FiltroLocal;

class TF_PesquisaGlobal_nv : public PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal_nv(QWidget* parent = nullptr);

    // `Parametros`: values of the statement's own :names, bound, never written into its text.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  int PacketRecord, const QString& OrderField = QString(),
                  const QVariantMap& Parametros = {});
    void preparar(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  int PacketRecord, const QString& OrderField = QString(),
                  const QVariantMap& Parametros = {});
    QVariant concluir(bool aceito) override;

    // Double-quoted texts of a statement, each once, in order of appearance; and the statement without
    // them.
    static QStringList captionsDe(const QString& sql);
    static QString semCaptions(const QString& sql, const QStringList& captions);

    const QStringList& Campos() const { return campos_; }
    const QString& Select() const { return select_; }
    bool modoLocal() const { return pacote_ == -1; }
    // The values of the row last accepted, by column (the lookup button's description comes from it).
    QVariant valorAceito(int coluna) const;
    // The grid's sorting, paged mode: orders in the database and reopens.
    void ordenarPor(int coluna, Qt::SortOrder ordem);
    // The grid's per-column filter (local mode only; it combines with the search text).
    FiltroColunas& filtroColunas() const { return *colunas_; }

protected:
    void pesquisar() override;
    int linhaAtual() const override;

private:
    void filtrarLocal();
    void reabrir();

    QStringList campos_;
    QString select_;
    int pacote_ = -1;
    QVariantMap parametros_;
    FiltroLocal* filtro_ = nullptr;
    FiltroColunas* colunas_ = nullptr;
    QList<QVariant> aceita_;
};

} // namespace cobranca
