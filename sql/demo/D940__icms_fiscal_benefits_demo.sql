-- Fiscal benefits of the demo installation: benefit kinds, ICMS histories, the registered formulas
-- and a presumed credit on the meat group's rule inside the state.

INSERT INTO kavro_ven.beneficio_fiscal (codigo_beneficio_fiscal, descricao_beneficio_fiscal) VALUES
 ('IS', 'Isenção'), ('RB', 'Redução de Base de Cálculo'), ('DI', 'Diferimento')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.historico_icms (id_historico_icms, descricao, tipo, estorno, codigo_subitem, fundamentacao_legal)
VALUES
 (1, 'Crédito presumido - carnes', 'C', 0, '002.01', 'RICMS/RS Livro I art. 32'),
 (2, 'Estorno de crédito presumido', 'D', 1, '003.01', 'RICMS/RS Livro I art. 35'),
 (3, 'Dedução - incentivo fiscal', 'E', 0, '014.01', 'Lei 13.708/2011')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ven.formula_beneficio_fiscal (beneficio_fiscal, uf, formula) VALUES
 ('CP', 'RS', 'BASE_CALCULO * ALIQUOTA_CREDITO_PRESUMIDO / 100'),
 ('CP', 'PR', '(BASE_CALCULO - BASE_CALCULO * REDUCAO_BASE / 100) * ALIQUOTA_CREDITO_PRESUMIDO / 100')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ven.grupo_icms_beneficio_fiscal (id_grupo_icms_beneficio_fiscal, sequencial_item_grupo_icms,
    beneficio_fiscal, codigo_empresa, uf, aliquota_credito_presumido, decreto, aliquota_custo_icms,
    codigo_ajuste, codigo_ajuste_apuracao, id_historico_icms, observacao) VALUES
 (1, 1, 'CP', 1, 'RS', 3, 'Decreto 37.699/1997', 9, 'RS10000002', 'RS020002', 1,
  'Crédito presumido de [ALIQUOTA_CREDITO_PRESUMIDO]% conforme [DECRETO]')
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_grupo_icms_beneficio_fiscal',
              (SELECT coalesce(max(id_grupo_icms_beneficio_fiscal), 1) FROM kavro_ven.grupo_icms_beneficio_fiscal));
