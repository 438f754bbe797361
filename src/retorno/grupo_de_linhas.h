#pragma once
// Items of a return (a line, or a CNAB 240 title of two lines) staged a group at a time: the group's
// lookups in a few statements (LoteImportacao), its rows in multi-row inserts, the whole group in one
// savepoint. A group that fails in the database goes back whole and its items are staged again one by
// one, each in its own savepoint, as the reader stages an item on its own, so what an item stages never
// depends on the items around it.
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/conversoes.h"
#include "retorno/gravacao_em_grupos.h"
#include "retorno/lote_importacao.h"
#include "session/erros.h"

#include <exception>
#include <memory>
#include <vector>

namespace cobranca::retorno {

// How a reader stages one item.
template <typename Item> class LeituraDeItens {
public:
    virtual ~LeituraDeItens() = default;
    // The title key the item carries (fetched for the whole group before any lookup); 0 if none.
    virtual double chaveTitulo(const Item& item) const = 0;
    // The lookups `gravar` makes, in its order, without the dataset.
    virtual void resolver(const Item& item) = 0;
    // The item's row: appended to the dataset, filled and posted.
    virtual void gravar(const Item& item) = 0;
    // The item on its own, in a savepoint of its own, with whatever follows a staged or failed item.
    virtual void gravarIsolado(const Item& item, GravacaoEmGrupos& gravacao) = 0;
    // After the group was written: an item that failed outside the database (its row cancelled), and
    // what follows each staged item.
    virtual void aposFalha(const Item&, std::exception_ptr, GravacaoEmGrupos&) {}
    virtual void aposGravar(const Item&, GravacaoEmGrupos&) {}
};

template <typename Item> class GrupoDeLinhas {
public:
    static constexpr int kLinhas = 500;

    GrupoDeLinhas(TF_ArquivoRetornoDetalhe& f, LeituraDeItens<Item>& leitura, GravacaoEmGrupos& gravacao)
        : f_(f), leitura_(leitura), gravacao_(gravacao) {
        itens_.reserve(kLinhas);
    }
    ~GrupoDeLinhas() { soltar(); }

    void acrescentar(const Item& item) {
        itens_.push_back(item);
        if (int(itens_.size()) >= kLinhas) gravar();
    }

    void gravar() {
        if (itens_.empty()) return;
        gravacao_.iniciarLinha();
        bool refazer = false;
        std::vector<std::pair<size_t, std::exception_ptr>> falhas;
        try {
            prender();
            f_.lote->reservarIds(int(itens_.size()));
            resolver();
            for (size_t i = 0; i < itens_.size(); ++i) {
                try {
                    leitura_.gravar(itens_[i]);
                } catch (const ErroBanco&) {
                    throw;
                } catch (...) {
                    f_.cdsRetorno.cancel();
                    falhas.emplace_back(i, std::current_exception());
                }
            }
            f_.cdsRetorno.gravarAdiadas();
        } catch (...) {
            refazer = true;
        }
        const std::vector<TF_ArquivoRetornoDetalhe::LinhaAdiada> gravadas = std::move(f_.linhasAdiadas);
        const auto mensagens = std::move(f_.mensagensRetidas);
        soltar();
        if (refazer) {
            gravacao_.desfazerLinha();
            for (const Item& item : itens_) leitura_.gravarIsolado(item, gravacao_);
        } else {
            gravacao_.concluirLinha();
            if (mensagens)
                for (const auto& [texto, tipo] : *mensagens) f_.ExibeMensagem(texto, tipo);
            f_.estatistica.linhasCanceladas += int(falhas.size());
            for (const auto& g : gravadas) f_.contarLinhaGravada(g);
            size_t proximaFalha = 0;
            for (size_t i = 0; i < itens_.size(); ++i) {
                if (proximaFalha < falhas.size() && falhas[proximaFalha].first == i)
                    leitura_.aposFalha(itens_[i], falhas[proximaFalha++].second, gravacao_);
                else
                    leitura_.aposGravar(itens_[i], gravacao_);
            }
        }
        itens_.clear();
    }

private:
    // The group's lookups and held-back inserts, for the length of one attempt.
    void prender() {
        f_.lote = std::make_unique<LoteImportacao>(f_.conexao());
        f_.linhasAdiadas.clear();
        f_.mensagensRetidas.emplace();
        f_.cdsRetorno.definirInsercoesAdiadas(true);
    }
    void soltar() {
        if (f_.cdsRetorno.estado() == ClientDataset::Estado::Insercao) f_.cdsRetorno.cancel();
        f_.cdsRetorno.definirInsercoesAdiadas(false);
        f_.cdsRetorno.descartarAdiadas();
        f_.linhasAdiadas.clear();
        f_.mensagensRetidas.reset();
        f_.lote.reset();
    }

    // The rounds: each item asks what it needs until nothing new is asked.
    void resolver() {
        LoteImportacao& lote = *f_.lote;
        // The keys the items carry are known before any round.
        for (const Item& item : itens_) {
            const double chave = leitura_.chaveTitulo(item);
            if (chave > 0 && inteiro(chave)) lote.pedirTitulo(qint64(chave));
        }
        lote.buscarPendentes();
        std::vector<bool> pendente(itens_.size(), true);
        for (int rodada = 0; rodada < 5; ++rodada) {
            lote.coletando = true;
            for (size_t i = 0; i < itens_.size(); ++i) {
                if (!pendente[i]) continue;
                try {
                    leitura_.resolver(itens_[i]);
                    pendente[i] = false;
                } catch (const PendenteNoLote&) {
                }
            }
            lote.coletando = false;
            if (!lote.buscarPendentes()) break;
        }
    }

    TF_ArquivoRetornoDetalhe& f_;
    LeituraDeItens<Item>& leitura_;
    GravacaoEmGrupos& gravacao_;
    std::vector<Item> itens_;
};

} // namespace cobranca::retorno
