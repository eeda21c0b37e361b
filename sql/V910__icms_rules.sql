-- ICMS rules: one row of an ICMS group per destination state, order category, operation nature
-- (CFOP) and tax situation (CST), with its aggregated taxes and the products kept off the price
-- list; and the reference tables a rule points to that the installation lacked: countries and the
-- tax kinds each country uses, title species, the attributes of the tax situations, and the
-- DIEF operation codes.

-- Countries: codigo_pais is the dialling code ("55" Brazil), codigo_bacen the central bank's code
-- that the configuration's codigo_pais_empresa holds (1058 Brazil, 5860 Paraguay).
CREATE TABLE kavro_fis.pais (
    id_pais      integer NOT NULL,
    codigo_pais  varchar(4) NOT NULL,
    codigo_bacen integer,
    nome         varchar(60) NOT NULL,
    CONSTRAINT pais_pk PRIMARY KEY (id_pais)
);
ALTER TABLE kavro_fis.empresa ADD COLUMN IF NOT EXISTS id_pais integer;
ALTER TABLE kavro_fis.empresa ADD CONSTRAINT empresa_pais_fk FOREIGN KEY (id_pais) REFERENCES kavro_fis.pais;
-- The company's own PIS/COFINS deductions, the defaults of a rule's exception.
ALTER TABLE kavro_fis.empresa ADD COLUMN IF NOT EXISTS deduz_icms_pis integer;
ALTER TABLE kavro_fis.empresa ADD COLUMN IF NOT EXISTS deduz_fecp_base_pis integer;
ALTER TABLE kavro_fis.empresa ADD COLUMN IF NOT EXISTS deduz_icms_cofins integer;
ALTER TABLE kavro_fis.empresa ADD COLUMN IF NOT EXISTS deduz_fecp_base_cofins integer;

-- Tax kinds and the ones each country uses (saida 1: charged on outputs).
CREATE TABLE kavro_fis.tipo_imposto (
    codigo_tipo_imposto integer NOT NULL,
    descricao           varchar(100) NOT NULL,
    saida               integer NOT NULL DEFAULT 1,
    CONSTRAINT tipo_imposto_pk PRIMARY KEY (codigo_tipo_imposto)
);
CREATE TABLE kavro_fis.pais_tipo_imposto (
    id_pais             integer NOT NULL,
    codigo_tipo_imposto integer NOT NULL,
    CONSTRAINT pais_tipo_imposto_pk PRIMARY KEY (id_pais, codigo_tipo_imposto),
    CONSTRAINT pais_tipo_imposto_pais_fk FOREIGN KEY (id_pais) REFERENCES kavro_fis.pais,
    CONSTRAINT pais_tipo_imposto_tipo_fk FOREIGN KEY (codigo_tipo_imposto) REFERENCES kavro_fis.tipo_imposto
);

-- Title species of the finance module (payables raised by a rule).
CREATE TABLE kavro_fin.especie_titulo (
    sequencial_especie_titulo integer NOT NULL,
    codigo_especie            varchar(10) NOT NULL,
    descricao                 varchar(100) NOT NULL,
    CONSTRAINT especie_titulo_pk PRIMARY KEY (sequencial_especie_titulo)
);

-- Tax situation attributes a rule follows: substitution, kind of base reduction.
ALTER TABLE kavro_fis.situacao_tributaria ADD COLUMN IF NOT EXISTS substituicao_tributaria integer NOT NULL DEFAULT 0;
ALTER TABLE kavro_fis.situacao_tributaria ADD COLUMN IF NOT EXISTS codigo_tipo_reducao integer NOT NULL DEFAULT 0;

-- Accounts the finance module may post to.
ALTER TABLE kavro_fis.conta_contabil ADD COLUMN IF NOT EXISTS visivel_financeiro integer NOT NULL DEFAULT 1;

-- DIEF operation codes of outputs with ST (1: ST shown on the invoice; 2 to 4: not shown).
CREATE TABLE kavro_fis.op_st_dief (
    codigo    integer NOT NULL,
    descricao varchar(150) NOT NULL,
    CONSTRAINT op_st_dief_pk PRIMARY KEY (codigo)
);
CREATE VIEW kavro_fis.v_op_st_dief_saida AS SELECT codigo, descricao FROM kavro_fis.op_st_dief;

CREATE SEQUENCE kavro_ven.sq_item_grupo_icms;
CREATE TABLE kavro_ven.item_grupo_icms (
    sequencial_item_grupo_icms     integer NOT NULL,
    sequencial_grupo_icms          integer NOT NULL,
    destino                        varchar(2) NOT NULL,
    sequencial_categoria_pedido    integer NOT NULL,
    codigo_natureza_operacao       numeric(6, 3) NOT NULL,
    codigo_situacao_tributaria     varchar(3) NOT NULL,
    aliquota                       numeric(9, 4),
    reducao                        numeric(9, 4) DEFAULT 0,
    iva_inciso                     varchar(60),
    observacao                     varchar(2000),
    gera_comissao                  integer NOT NULL DEFAULT 0,
    gera_contas_receber            integer NOT NULL DEFAULT 0,
    gera_saida_estoque             integer NOT NULL DEFAULT 0,
    regime_ricms_decreto_49113     integer NOT NULL DEFAULT 0,
    desconto_suframa               numeric(9, 4) DEFAULT 0,
    margem_lucro                   numeric(9, 4) DEFAULT 0,
    reducao_substituicao           numeric(9, 4) DEFAULT 0,
    anulacao_proporcional          numeric(9, 4) DEFAULT 0,
    icms_interno                   numeric(9, 4) DEFAULT 0,
    calcula_icmsst_retido_ant      integer NOT NULL DEFAULT 0,
    desconta_icms_isento           integer NOT NULL DEFAULT 0,
    aliquota_desconto_icms_isento  numeric(9, 4) DEFAULT 0,
    agregar_ipi_icms               integer NOT NULL DEFAULT 0,
    icms_diferido                  numeric(9, 4) DEFAULT 0,
    aliquota_fundeinfra            numeric(9, 4) DEFAULT 0,
    possui_excecao_base_pis_cofins integer NOT NULL DEFAULT 0,
    deduz_icms_base_pis            integer NOT NULL DEFAULT 0,
    deduz_icms_base_cofins         integer NOT NULL DEFAULT 0,
    deduz_fecp_base_pis            integer NOT NULL DEFAULT 0,
    deduz_fecp_base_cofins         integer NOT NULL DEFAULT 0,
    -- ST paid in advance
    iva                            numeric(9, 4) DEFAULT 0,
    icms_interno_destino           numeric(9, 4) DEFAULT 0,
    icms_operacao                  numeric(9, 4) DEFAULT 0,
    reducao_st_antecipado          numeric(9, 4) DEFAULT 0,
    gerar_titulo_pagar_icmsst_ant  integer NOT NULL DEFAULT 0,
    tipo_documento_icmsst_antec    varchar(1) DEFAULT 'G',
    codigo_dae                     varchar(20),
    -- DIFAL and the poverty fund
    aliquota_interna_dest_difal    numeric(9, 4) DEFAULT 0,
    aliq_int_reducao_dest_difal    numeric(9, 4) DEFAULT 0,
    tipo_fundo_pobreza_difal       varchar(1) DEFAULT 'G',
    aliquota_fundo_pobreza_difal   numeric(9, 4) DEFAULT 0,
    forma_difal_consumidor_final   varchar(1) DEFAULT 'N',
    forma_difal_nao_contribuinte   varchar(1) DEFAULT 'U',
    -- customers under the Simples Nacional
    possui_excec_simples_nacional  integer NOT NULL DEFAULT 0,
    cst_simples_nacional           varchar(3),
    aliquota_simples_nacional      numeric(9, 4),
    reducao_simples_nacional       numeric(9, 4),
    observacao_simples_nacional    varchar(350),
    retencao_simples_nacional      numeric(9, 4) DEFAULT 0,
    presumido_simples_nacional     numeric(9, 4) DEFAULT 0,
    margem_lucro_ssn               numeric(9, 4) DEFAULT 0,
    reducao_substituicao_ssn       numeric(9, 4) DEFAULT 0,
    anulacao_proporcional_ssn      numeric(9, 4) DEFAULT 0,
    icms_interno_ssn               numeric(9, 4) DEFAULT 0,
    calcula_icmsst_retido_ssn      integer NOT NULL DEFAULT 0,
    icms_diferido_simples_nacional numeric(9, 4) DEFAULT 0,
    -- final consumers
    cst_consumidor_final           varchar(3),
    aliquota_consumidor_final      numeric(9, 4),
    reducao_consumidor_final       numeric(9, 4),
    observacao_consumidor_final    varchar(350),
    margem_lucro_ssc               numeric(9, 4) DEFAULT 0,
    reducao_substituicao_ssc       numeric(9, 4) DEFAULT 0,
    anulacao_proporcional_ssc      numeric(9, 4) DEFAULT 0,
    icms_interno_ssc               numeric(9, 4) DEFAULT 0,
    calcula_icmsst_retido_ssc      integer NOT NULL DEFAULT 0,
    icms_diferido_consumidor_final numeric(9, 4) DEFAULT 0,
    -- presumed credit and retention
    aliquota_credito_presumido     numeric(9, 4),
    aliquota_retencao              numeric(9, 4) DEFAULT 0,
    gerar_titulo_pagar_retencao    integer NOT NULL DEFAULT 0,
    empresa_local_retencao         integer,
    especie_retencao               integer,
    fornecedor_retencao            integer,
    conta_contabil_retencao        integer,
    objeto_custo_retencao          integer,
    aliquota_credito_presumido_mt  numeric(9, 4) DEFAULT 0,
    -- Fundersul
    aliquota_fundersul             numeric(9, 4) DEFAULT 0,
    gerar_titulo_pagar_fundersul   integer NOT NULL DEFAULT 0,
    empresa_local_fundersul        integer,
    especie_fundersul              integer,
    fornecedor_fundersul           integer,
    conta_contabil_fundersul       varchar(30),
    objeto_custo_fundersul         integer,
    -- others
    aliquota_desoneracao_beneficio numeric(9, 4) DEFAULT 0,
    operacao_st_dief               integer,
    operacao_st_dief_sem           integer,
    CONSTRAINT item_grupo_icms_pk PRIMARY KEY (sequencial_item_grupo_icms),
    -- The rules go with their group.
    CONSTRAINT item_grupo_icms_grupo_fk FOREIGN KEY (sequencial_grupo_icms) REFERENCES kavro_ven.grupo_icms
        ON DELETE CASCADE,
    CONSTRAINT item_grupo_icms_destino_fk FOREIGN KEY (destino) REFERENCES kavro_fis.regiao_uf,
    CONSTRAINT item_grupo_icms_categoria_fk FOREIGN KEY (sequencial_categoria_pedido)
        REFERENCES kavro_ven.categoria_pedido,
    CONSTRAINT item_grupo_icms_natureza_fk FOREIGN KEY (codigo_natureza_operacao)
        REFERENCES kavro_mat.natureza_operacao,
    CONSTRAINT item_grupo_icms_situacao_fk FOREIGN KEY (codigo_situacao_tributaria)
        REFERENCES kavro_fis.situacao_tributaria,
    CONSTRAINT item_grupo_icms_cst_sn_fk FOREIGN KEY (cst_simples_nacional) REFERENCES kavro_fis.situacao_tributaria,
    CONSTRAINT item_grupo_icms_cst_cf_fk FOREIGN KEY (cst_consumidor_final) REFERENCES kavro_fis.situacao_tributaria,
    CONSTRAINT item_grupo_icms_especie_fundersul_fk FOREIGN KEY (especie_fundersul) REFERENCES kavro_fin.especie_titulo,
    CONSTRAINT item_grupo_icms_especie_retencao_fk FOREIGN KEY (especie_retencao) REFERENCES kavro_fin.especie_titulo,
    -- One rule per state, category, operation nature and tax situation of a group.
    CONSTRAINT item_grupo_icms_uk UNIQUE (sequencial_grupo_icms, destino, sequencial_categoria_pedido,
                                          codigo_natureza_operacao, codigo_situacao_tributaria),
    CONSTRAINT item_grupo_icms_aliquota_ck CHECK (aliquota BETWEEN 0 AND 100),
    CONSTRAINT item_grupo_icms_reducao_ck CHECK (reducao BETWEEN 0 AND 100),
    CONSTRAINT item_grupo_icms_fundersul_ck CHECK (aliquota_fundersul >= 0),
    CONSTRAINT item_grupo_icms_destino_ck CHECK (destino = upper(btrim(destino)))
);
ALTER SEQUENCE kavro_ven.sq_item_grupo_icms OWNED BY kavro_ven.item_grupo_icms.sequencial_item_grupo_icms;
CREATE INDEX item_grupo_icms_categoria_ix ON kavro_ven.item_grupo_icms (sequencial_categoria_pedido);
CREATE INDEX item_grupo_icms_natureza_ix ON kavro_ven.item_grupo_icms (codigo_natureza_operacao);

CREATE VIEW kavro_ven.v_item_grupo_icms AS
    SELECT i.*,
           n.nome,
           uf.descricao AS descricao_destino,
           cp.descricao AS descricao_categoria,
           st.descricao AS descricao_situacao_tributaria,
           st.codigo_tipo_tributacao,
           sn.descricao AS descricao_cst_simples_nacional,
           cf.descricao AS descricao_cst_consumidor_final,
           et.codigo_especie,
           et.descricao AS nome_especie,
           e.razao_social AS nome_empresa,
           f.razao_social AS nome_fornecedor,
           cc.conta,
           cc.descricao AS nome_conta_contabil,
           oc.descricao AS nome_obj_custo
      FROM kavro_ven.item_grupo_icms i
      LEFT JOIN kavro_mat.natureza_operacao n ON n.codigo_natureza_operacao = i.codigo_natureza_operacao
      LEFT JOIN kavro_fis.regiao_uf uf ON uf.codigo_regiao_uf = i.destino
      LEFT JOIN kavro_ven.categoria_pedido cp ON cp.sequencial_categoria_pedido = i.sequencial_categoria_pedido
      LEFT JOIN kavro_fis.situacao_tributaria st ON st.codigo_situacao_tributaria = i.codigo_situacao_tributaria
      LEFT JOIN kavro_fis.situacao_tributaria sn ON sn.codigo_situacao_tributaria = i.cst_simples_nacional
      LEFT JOIN kavro_fis.situacao_tributaria cf ON cf.codigo_situacao_tributaria = i.cst_consumidor_final
      LEFT JOIN kavro_fin.especie_titulo et ON et.sequencial_especie_titulo = i.especie_retencao
      LEFT JOIN kavro_fis.empresa e ON e.codigo_empresa = i.empresa_local_retencao
      LEFT JOIN kavro_mat.fornecedor f ON f.codigo_fornecedor = i.fornecedor_retencao
      LEFT JOIN kavro_fis.conta_contabil cc ON cc.codigo_conta_contabil = i.conta_contabil_retencao
      LEFT JOIN kavro_ger.objeto_custo oc ON oc.codigo_objeto_custo = i.objeto_custo_retencao;

-- Aggregated taxes of a rule, in their order.
CREATE SEQUENCE kavro_ven.sq_item_grupo_icms_imposto;
CREATE TABLE kavro_ven.item_grupo_icms_imposto (
    id_item_grupo_icms_imposto integer NOT NULL,
    sequencial_item_grupo_icms integer NOT NULL,
    codigo_tipo_imposto        integer NOT NULL,
    aliquota                   numeric(9, 4) NOT NULL DEFAULT 0,
    ordem                      integer NOT NULL,
    formula                    varchar(2000),
    formula_devolucao          varchar(2000),
    CONSTRAINT item_grupo_icms_imposto_pk PRIMARY KEY (id_item_grupo_icms_imposto),
    CONSTRAINT item_grupo_icms_imposto_item_fk FOREIGN KEY (sequencial_item_grupo_icms)
        REFERENCES kavro_ven.item_grupo_icms ON DELETE CASCADE,
    CONSTRAINT item_grupo_icms_imposto_tipo_fk FOREIGN KEY (codigo_tipo_imposto) REFERENCES kavro_fis.tipo_imposto,
    CONSTRAINT item_grupo_icms_imposto_aliquota_ck CHECK (aliquota BETWEEN 0 AND 100)
);
ALTER SEQUENCE kavro_ven.sq_item_grupo_icms_imposto
    OWNED BY kavro_ven.item_grupo_icms_imposto.id_item_grupo_icms_imposto;
CREATE INDEX item_grupo_icms_imposto_item_ix ON kavro_ven.item_grupo_icms_imposto (sequencial_item_grupo_icms);

-- Products of the rule's group on which the official price list does not bear.
CREATE SEQUENCE kavro_ven.sq_item_grupo_icms_prod_pauta;
CREATE TABLE kavro_ven.item_grupo_icms_produto_pauta (
    id_item_grupo_icms_prod_pauta integer NOT NULL,
    sequencial_item_grupo_icms    integer NOT NULL,
    sequencial_produto            integer NOT NULL,
    CONSTRAINT item_grupo_icms_produto_pauta_pk PRIMARY KEY (id_item_grupo_icms_prod_pauta),
    CONSTRAINT item_grupo_icms_produto_pauta_item_fk FOREIGN KEY (sequencial_item_grupo_icms)
        REFERENCES kavro_ven.item_grupo_icms ON DELETE CASCADE,
    CONSTRAINT item_grupo_icms_produto_pauta_produto_fk FOREIGN KEY (sequencial_produto) REFERENCES kavro_ven.produto,
    CONSTRAINT item_grupo_icms_produto_pauta_uk UNIQUE (sequencial_item_grupo_icms, sequencial_produto)
);
ALTER SEQUENCE kavro_ven.sq_item_grupo_icms_prod_pauta
    OWNED BY kavro_ven.item_grupo_icms_produto_pauta.id_item_grupo_icms_prod_pauta;
CREATE INDEX item_grupo_icms_produto_pauta_produto_ix ON kavro_ven.item_grupo_icms_produto_pauta (sequencial_produto);

INSERT INTO kavro.erro_restricao (nome_restricao, mensagem) VALUES
 ('item_grupo_icms_uk', 'Item Grupo ICMS já existe! Por favor, verifique!'),
 ('item_grupo_icms_grupo_fk', 'Grupo ICMS não cadastrado.'),
 ('item_grupo_icms_destino_fk', 'Destino não cadastrado.'),
 ('item_grupo_icms_categoria_fk', 'Categoria não cadastrada!'),
 ('item_grupo_icms_natureza_fk', 'Natureza de Operação não cadastrada, ou em uso por itens de Grupo ICMS e não pode ser excluída.'),
 ('item_grupo_icms_situacao_fk', 'Situação Tributária do ICMS informada não encontrada!'),
 ('item_grupo_icms_cst_sn_fk', 'Situação Tributária do ICMS informada não encontrada!'),
 ('item_grupo_icms_cst_cf_fk', 'Situação Tributária do ICMS informada não encontrada!'),
 ('item_grupo_icms_aliquota_ck', 'A alíquota deve estar entre 0 e 100.'),
 ('item_grupo_icms_reducao_ck', 'A redução deve estar entre 0 e 100.'),
 ('item_grupo_icms_fundersul_ck', 'A Porcentagem da Aliquota não pode ser negativa. Verifique!'),
 ('item_grupo_icms_imposto_tipo_fk', 'Tipo de imposto não cadastrado.'),
 ('item_grupo_icms_imposto_aliquota_ck', 'A alíquota deve estar entre 0 e 100.'),
 ('item_grupo_icms_produto_pauta_uk', 'Este produto já está informado para este item.'),
 ('item_grupo_icms_produto_pauta_produto_fk', 'Produto não cadastrado, ou em uso nos itens de Grupo ICMS e não pode ser excluído.')
ON CONFLICT DO NOTHING;
