-- Product lines: the sales grouping of products, with their quota rule, budget, commitments,
-- origin and shipping rules.

CREATE SEQUENCE kavro_ven.sq_linha;
CREATE TABLE kavro_ven.linha (
    sequencial_linha              integer NOT NULL DEFAULT nextval('kavro_ven.sq_linha'),
    codigo_linha                  varchar(10) NOT NULL,
    sigla                         varchar(10) NOT NULL,
    descricao                     varchar(60) NOT NULL,
    permite_desconto              integer NOT NULL DEFAULT 0,
    ordem_expedicao               varchar(10),
    forma_apuracao_cota           varchar(1),
    codigo_unidade_quantidade     varchar(3),
    codigo_unidade_peso           varchar(3),
    codigo_moeda_financeiro       integer,
    desconto_troca                numeric(7, 2),
    codigo_objeto_custo           integer,
    -- Commitment codes; with the unified chart of accounts they hold account numbers instead.
    codigo_empenho                integer,
    codigo_empenho_vista          integer,
    codigo_empenho_prazo          integer,
    local_embarque                integer,
    valida_producao_expedicao     integer NOT NULL DEFAULT 0,
    produto_terceiro              integer NOT NULL DEFAULT 0,
    valida_palletizacao_expedicao integer NOT NULL DEFAULT 0,
    habilita_peps                 integer NOT NULL DEFAULT 0,
    dias_alerta_peps              numeric(4),
    dias_bloqueio_peps            numeric(4),
    origem                        varchar(1) NOT NULL,
    produto_exportacao            integer NOT NULL DEFAULT 0,
    CONSTRAINT linha_pk PRIMARY KEY (sequencial_linha),
    CONSTRAINT linha_local_embarque_ck CHECK (local_embarque IN (1, 2)),
    CONSTRAINT linha_habilita_peps_ck CHECK (habilita_peps IN (0, 1, 2)),
    CONSTRAINT linha_origem_ck CHECK (origem IN ('P', 'M', 'T', 'E', 'I')),
    CONSTRAINT linha_unidade_quantidade_fk FOREIGN KEY (codigo_unidade_quantidade)
        REFERENCES kavro_mat.unidade_medida,
    CONSTRAINT linha_unidade_peso_fk FOREIGN KEY (codigo_unidade_peso) REFERENCES kavro_mat.unidade_medida,
    CONSTRAINT linha_objeto_custo_fk FOREIGN KEY (codigo_objeto_custo) REFERENCES kavro_ger.objeto_custo
);
ALTER SEQUENCE kavro_ven.sq_linha OWNED BY kavro_ven.linha.sequencial_linha;
CREATE INDEX linha_codigo_ix ON kavro_ven.linha (codigo_linha);
CREATE INDEX linha_unidade_quantidade_ix ON kavro_ven.linha (codigo_unidade_quantidade);
CREATE INDEX linha_unidade_peso_ix ON kavro_ven.linha (codigo_unidade_peso);
CREATE INDEX linha_objeto_custo_ix ON kavro_ven.linha (codigo_objeto_custo);

CREATE VIEW kavro_ven.v_linha AS
    SELECT sequencial_linha, codigo_linha, sigla, descricao, permite_desconto, ordem_expedicao,
           forma_apuracao_cota, codigo_unidade_quantidade, codigo_unidade_peso, codigo_moeda_financeiro,
           desconto_troca, codigo_objeto_custo, codigo_empenho, codigo_empenho_vista, codigo_empenho_prazo,
           local_embarque, valida_producao_expedicao, produto_terceiro, valida_palletizacao_expedicao,
           habilita_peps, dias_alerta_peps, dias_bloqueio_peps, origem, produto_exportacao
      FROM kavro_ven.linha;
